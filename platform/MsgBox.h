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
#include <optional>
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

// A box the program may close before the user answers it: a question that
// an event has made pointless (the update it warns about has ended).
// Ask shows the box as DoMessageBox does; while it is open, Close ends it and
// Ask returns the answer Close gave, whatever the box itself returns. User-
// interface thread only (off it Ask is DoMessageBox, with nothing to close);
// the object outlives its Ask, and asks one box at a time.
class ClosableMessageBox {
public:
    ClosableMessageBox() = default;
    ClosableMessageBox(const ClosableMessageBox&) = delete;
    ClosableMessageBox& operator=(const ClosableMessageBox&) = delete;

    int Ask(const QString& text, UINT type = MB_OK, int mode = 0, const QString& caption = {});
    // While the box is open: it closes, and Ask returns answer. Otherwise,
    // or once closed, nothing.
    void Close(int answer);
    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
    std::optional<int> m_closedWith;
    std::function<void(int)> m_closer; // what the presenter or sink gave
};

// A presenter or sink that can end its box from outside says how as it shows
// the box, before the box waits for the user: closer ends the box so that the
// presenter returns soon after (its answer does not matter). Kept for a
// ClosableMessageBox's box only; a box shown inside it registers its own.
void SetOpenBoxCloser(std::function<void(int answer)> closer);

} // namespace qx

// The short notices of the views, the link and the dialogs: owner, caption and
// language are not used (the mode gives the title and the box reads the
// language itself); text, type and mode go to qx::DoMessageBox unchanged,
// a negative mode included.
int TimedMessageBox(const void* owner, const QString& text, const QString& caption, UINT type,
                    int language, int mode);
