#pragma once
// The clipboard as the program uses it: one data object (QMimeData) that the
// clipboard owns once it was handed over, read back as it stands.
//
// The program uses the desktop's clipboard (QGuiApplication::clipboard()).
// A test switches to the in-process form, which holds the data in this
// process only, so that no test reads or changes the user's clipboard.
// User-interface thread only.
#include <QMimeData>
#include <QString>
#include <memory>

namespace qx {

// Hands the data to the clipboard, which owns it from then on; null empties it.
void SetClipboardData(std::unique_ptr<QMimeData> data);

// The clipboard's data, or null when it holds none. Valid until the
// clipboard changes.
const QMimeData* GetClipboardData();

// Whether the clipboard offers text, and that text ("" when none).
bool ClipboardHasText();
QString ClipboardText();

// Switches between the desktop's clipboard (false) and the in-process one
// (true, which starts empty).
void UseInProcessClipboard(bool inProcess);
bool IsInProcessClipboard();

} // namespace qx
