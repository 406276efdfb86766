#pragma once
// An off-screen drawing context for flicker-free painting.
//
// Built on a target painter, it gives a painter that draws, in the target's
// own coordinates, into a buffer covering the rectangle; the buffer is drawn
// onto the target at the same place by CopyToTarget or when the object ends.
// With copyFirst the buffer starts transparent, so what the target already
// shows stays under the drawing; without it the rectangle is first filled with
// the target painter's background. On a printer the object draws straight
// through the target painter and leaves it as it was.
#include <QPainter>
#include <QPixmap>
#include <QRect>

class MemDC {
public:
    // target must not be null. rect is in the target's logical coordinates;
    // null means the whole target device.
    explicit MemDC(QPainter* target, const QRect* rect = nullptr, bool copyFirst = false);
    ~MemDC();
    MemDC(const MemDC&) = delete;
    MemDC& operator=(const MemDC&) = delete;

    // Draws the buffer onto the target now; later drawing through this object
    // is not shown.
    void CopyToTarget();

    // The painter to draw with: the buffer's, or the target itself on a printer.
    QPainter* painter() { return m_dc; }
    QPainter* operator->() { return m_dc; }
    operator QPainter*() { return m_dc; }

    const QRect& rect() const { return m_rect; }
    bool IsOffScreen() const { return m_offScreen; }

private:
    QPainter* m_target;
    QPainter m_buffer;      // draws into m_bitmap
    QPixmap m_bitmap;
    QPainter* m_dc;         // the painter callers draw with
    QRect m_rect;           // logical units of the target
    QRect m_deviceRect;     // the same in device pixels
    bool m_offScreen;
    bool m_copied = false;
};

// The progress bar's name for the same class.
using MyMemDC = MemDC;
