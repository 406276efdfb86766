#pragma once
// The mouse pointer's position on the screen, as one service: screens ask it
// where the pointer is and move it through it, never through QCursor, so
// that tests answer for the pointer (a recording backend) and the user's real
// pointer never moves under a test. User-interface thread only.
#include <QPoint>

namespace qx {

class CursorBackend {
public:
    virtual ~CursorBackend() = default;
    // Global (screen) coordinates.
    virtual QPoint Pos() = 0;
    virtual void SetPos(const QPoint& global) = 0;
};

// nullptr: the production backend over QCursor. The backend is not owned and
// must outlive its installation.
void SetCursorBackend(CursorBackend* backend);
QPoint GetCursorPos();
void SetCursorPos(const QPoint& global);

} // namespace qx
