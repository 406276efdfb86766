#pragma once
// The sounds a control may make: the simple beep and a wave resource played
// from the program's resources. Controls call these; the hook decides what is
// heard. By default the beep is the desktop's and a wave plays nothing (the
// program carries no sound resources). Tests install a recorder.
#include <QString>
#include <functional>

namespace qx {

enum class SoundKind { Beep, Wave };

// kind, and for a wave the resource name.
using SoundHook = std::function<void(SoundKind kind, const QString& resource)>;

// Replaces the hook; {} restores the default. User-interface thread.
void SetSoundHook(SoundHook hook);

void MessageBeep();
void PlayWaveResource(const QString& name);

} // namespace qx
