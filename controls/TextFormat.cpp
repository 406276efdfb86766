#include "controls/TextFormat.h"

#include <QFontMetrics>
#include <QPainter>

namespace qx {

void DrawText(QPainter& painter, const QRect& rect, const QString& text, UINT format)
{
    int flags = (format & DT_RIGHT) ? Qt::AlignRight : (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    QString shown = text;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
        if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
            const Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) && !(format & DT_END_ELLIPSIS)
                                               ? Qt::ElideMiddle
                                               : Qt::ElideRight;
            shown = QFontMetrics(painter.font()).elidedText(text, mode, rect.width());
        }
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    painter.drawText(rect, flags, shown);
}

} // namespace qx
