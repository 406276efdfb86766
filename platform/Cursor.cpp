/*
 * Forwards pointer reads and moves to one replaceable backend, the QCursor one until another is
 * installed.
 */
#include "platform/Cursor.h"

#include <QCursor>

namespace qx {

namespace {

class QtCursorBackend : public CursorBackend {
public:
    QPoint Pos() override { return QCursor::pos(); }
    void SetPos(const QPoint& global) override { QCursor::setPos(global); }
};

QtCursorBackend s_qtBackend;
// Stays non-null because SetCursorBackend turns null into the Qt backend, so the calls below need
// no check.
CursorBackend* s_backend = &s_qtBackend;

} // namespace

void SetCursorBackend(CursorBackend* backend)
{
    s_backend = backend ? backend : &s_qtBackend;
}

QPoint GetCursorPos()
{
    return s_backend->Pos();
}

void SetCursorPos(const QPoint& global)
{
    s_backend->SetPos(global);
}

} // namespace qx
