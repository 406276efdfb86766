/*
 * Passes a beep or a named wave to the installed hook, which then replaces the default entirely;
 * with an empty hook only the beep is heard.
 */
#include "controls/SoundHook.h"

#include <QApplication>

namespace qx {

namespace {

SoundHook g_hook;

void Play(SoundKind kind, const QString& resource)
{
    if (g_hook) {
        g_hook(kind, resource);
        return;
    }
    if (kind == SoundKind::Beep)
        QApplication::beep();
    // No wave resources exist: nothing to play.
}

} // namespace

void SetSoundHook(SoundHook hook)
{
    g_hook = std::move(hook);
}

void MessageBeep()
{
    Play(SoundKind::Beep, {});
}

void PlayWaveResource(const QString& name)
{
    Play(SoundKind::Wave, name);
}

} // namespace qx
