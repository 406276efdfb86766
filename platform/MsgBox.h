#pragma once
// The one path through which every message box of the program is shown.
//
// Callers pass the text, the box type (MB_*) and a mode: -2/-3 Chinese/English
// prompt caption, -4/-5 Chinese/English warning caption, 2000 (prompt) and 2001
// (warning) close the box by themselves after two seconds, 0 the default caption.
//
// On the UI thread the installed presenter (the program's dialog) shows the box
// modally and its answer is returned. From any other thread nothing is shown
// there: the box is posted to the UI thread to be shown, and the caller gets
// the type's default answer at once (IDOK for MB_OK, else IDCANCEL or IDNO).
//
// A box may name its caption; without one (an empty caption) the box shows
// the program's name, unless its mode gives a caption of its own. Presenters
// and sinks take the caption as a fourth argument, or leave it out.
#include "platform/WinTypes.h"
#include <QString>
#include <functional>
#include <type_traits>

namespace qx {

using MessageBoxPresenter = std::function<int(const QString& text, UINT type, int mode)>;
using CaptionedMessageBoxPresenter =
    std::function<int(const QString& text, UINT type, int mode, const QString& caption)>;

template <typename F>
concept TakesCaption = std::is_invocable_r_v<int, F, const QString&, UINT, int, const QString&>;

// The program's dialog registers itself here at start-up.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
void SetCaptionedMessageBoxPresenter(CaptionedMessageBoxPresenter presenter);
template <TakesCaption F>
void SetMessageBoxPresenter(F presenter)
{
    SetCaptionedMessageBoxPresenter(CaptionedMessageBoxPresenter(std::move(presenter)));
}

// A test installs a sink that records each call and answers at once; while a
// sink is installed the presenter is never called. Pass {} to remove it.
void SetMessageBoxSink(MessageBoxPresenter sink);
void SetCaptionedMessageBoxSink(CaptionedMessageBoxPresenter sink);
template <TakesCaption F>
void SetMessageBoxSink(F sink)
{
    SetCaptionedMessageBoxSink(CaptionedMessageBoxPresenter(std::move(sink)));
}

// The sink installed now (empty when none), so a test can restore it; a sink
// that takes captions keeps them when it is installed again.
MessageBoxPresenter CurrentMessageBoxSink();

// Show a box (see above). Safe from any thread.
int DoMessageBox(const QString& text, UINT type = MB_OK, int mode = 0, const QString& caption = {});

// The answer a box of this type gives when nobody can answer it.
int DefaultAnswer(UINT type);

} // namespace qx

// The short notices of the views, the link and the dialogs: owner, caption and
// language are not used (the mode gives the title and the box reads the
// language itself); text, type and mode go to qx::DoMessageBox unchanged,
// a negative mode included.
int TimedMessageBox(const void* owner, const QString& text, const QString& caption, UINT type,
                    int language, int mode);
