/*
 * Redirects a painter's drawing into a pixmap that shares its transform, then puts that pixmap
 * back in device pixels at most once.
 */
#include "controls/MemDC.h"

#include <QPaintDevice>

MemDC::MemDC(QPainter* target, const QRect* rect, bool copyFirst)
    : m_target(target), m_dc(target)
{
    Q_ASSERT(target && target->isActive());
    QPaintDevice* device = target->device();
    m_offScreen = device->devType() != QInternal::Printer;

    const QTransform toDevice = target->combinedTransform();
    m_rect = rect ? *rect : toDevice.inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (!m_offScreen)
        return; // the printer is drawn on directly

    m_deviceRect = toDevice.mapRect(m_rect);
    // An empty rectangle would give a null pixmap, on which no painter can begin.
    m_bitmap = QPixmap(m_deviceRect.size().expandedTo(QSize(1, 1)));
    m_bitmap.setDevicePixelRatio(1);
    m_bitmap.fill(Qt::transparent);
    m_buffer.begin(&m_bitmap);
    // Moves the rectangle's device corner to the buffer's origin: with the corner at (40, 10),
    // device point (45, 12) lands on (5, 2).
    m_buffer.setTransform(toDevice * QTransform::fromTranslate(-m_deviceRect.left(), -m_deviceRect.top()));
    m_buffer.setFont(target->font());
    m_buffer.setPen(target->pen());
    m_buffer.setBackground(target->background());
    if (!copyFirst)
        m_buffer.fillRect(m_rect, target->background());
    m_dc = &m_buffer;
}

MemDC::~MemDC()
{
    CopyToTarget();
}

void MemDC::CopyToTarget()
{
    if (!m_offScreen || m_copied)
        return;
    m_copied = true;
    m_buffer.end();
    m_target->save();
    // m_deviceRect is already in device pixels, so the target's transform must not apply again.
    m_target->resetTransform();
    m_target->drawPixmap(m_deviceRect.topLeft(), m_bitmap);
    m_target->restore();
}
