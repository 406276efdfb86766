#pragma once
// The pre-translation walk of key presses: before a key press reaches the
// widget it is aimed at, every window of ours (qx::Wnd) from that widget up
// to its top-level window is offered it through PreTranslateMessage,
// innermost first; the first that returns TRUE ends the key there, and the
// widget never sees it. Windows use it to keep Enter, Escape and Tab from
// acting as dialog keys.
class QWidget;

namespace qx {

// Installs the walk on the application's key presses (once; later calls do
// nothing). Start-up calls it; so do tests of windows that rely on it.
void InstallKeyPreTranslation();

// One walk for a key press (WM_KEYDOWN with the virtual key) aimed at target:
// true when a window ended the key.
bool PreTranslateKey(QWidget* target, int virtualKey);

} // namespace qx
