/*
 * Turns draw-text format bits into Qt flags, shortens single lines that ask for an ellipsis, and
 * measures the height of a line in mixed scripts.
 */
#include "controls/TextFormat.h"

#include <QFontMetrics>
#include <QPainter>

namespace qx {

int DrawTextFlags(UINT format)
{
    int flags = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

void DrawText(QPainter& painter, const QRect& rect, const QString& text, UINT format)
{
    QString shown = text;
    if ((format & DT_SINGLELINE) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))) {
        // The middle is cut only for a path ellipsis without an end ellipsis. SS_WORDELLIPSIS
        // (0xC000) sets both bits through StyleToFormat, so such a text is cut at the right.
        const Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) && !(format & DT_END_ELLIPSIS)
                                           ? Qt::ElideMiddle
                                           : Qt::ElideRight;
        shown = QFontMetrics(painter.font()).elidedText(text, mode, rect.width());
    }
    painter.drawText(rect, DrawTextFlags(format), shown);
}

int LineHeight(const QFont& font)
{
    // Latin letters with a descender and a tall bar stand beside two Chinese characters; the 4096
    // pixel box is only room to measure in.
    const QString sample = QStringLiteral("Ag_|\u6587\u4EF6");
    return QFontMetrics(font).boundingRect(QRect(0, 0, 4096, 4096), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                                           sample).height();
}

} // namespace qx
