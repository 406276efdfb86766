#pragma once
// Controls live on the user-interface thread. Their setters call
// CheckUiThread first: a call from another thread is reported (by default a
// debug assertion and a critical log line) and the setter does nothing, so a
// worker that reaches a control by mistake never paints off the UI thread.
#include <functional>

namespace qx {

using WrongThreadReporter = std::function<void(const char* where)>;

// Replaces the reporter (tests record the calls); {} restores the default.
void SetWrongThreadReporter(WrongThreadReporter reporter);

// True on the user-interface thread; otherwise reports where and returns false.
bool CheckUiThread(const char* where);

} // namespace qx

// First statement of a control setter: returns (with the given value, if any)
// when called off the user-interface thread.
#define QX_UI_THREAD_ONLY(...)                   \
    if (!::qx::CheckUiThread(Q_FUNC_INFO))       \
    return __VA_ARGS__
