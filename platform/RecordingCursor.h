#pragma once
// A pointer for tests: it stands where the test puts it and records every
// move the program asks for. Installs itself while it lives.
#include "platform/Cursor.h"

#include <vector>

namespace qx {

class RecordingCursor : public CursorBackend {
public:
    explicit RecordingCursor(QPoint at = {}) : pos(at) { SetCursorBackend(this); }
    ~RecordingCursor() override { SetCursorBackend(nullptr); }
    RecordingCursor(const RecordingCursor&) = delete;
    RecordingCursor& operator=(const RecordingCursor&) = delete;

    QPoint Pos() override { return pos; }
    void SetPos(const QPoint& global) override
    {
        moves.push_back(global);
        pos = global;
    }

    QPoint pos;                // where the pointer stands now (global)
    std::vector<QPoint> moves; // every move asked for, in order
};

} // namespace qx
