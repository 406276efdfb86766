#pragma once
// A window that records every message it receives, for tests: install it as
// the parent (or the notified view) and compare what arrived.
#include "platform/Wnd.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace qx {

class RecordingWnd : public Wnd {
public:
    struct Message {
        UINT msg = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        bool operator==(const Message&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Message& m)
        {
            return os << "{msg 0x" << std::hex << m.msg << std::dec << ", wParam " << m.wParam
                      << ", lParam " << m.lParam << "}";
        }
    };

    std::vector<Message> messages;  // in order of arrival; timers as {WM_TIMER, id, 0}
    LRESULT result = 0;             // what every handled message returns

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({msg, wParam, lParam});
        return result;
    }
    void OnTimer(UINT id) override { messages.push_back({WM_TIMER, id, 0}); }

    std::size_t Count(UINT msg) const
    {
        return std::size_t(std::count_if(messages.begin(), messages.end(),
                                         [msg](const Message& m) { return m.msg == msg; }));
    }
    // The messages so far, leaving the record empty.
    std::vector<Message> Take() { return std::exchange(messages, {}); }
};

} // namespace qx
