#pragma once
// Text formats of the statics: the static styles (SS_*), the draw-text
// format bits (DT_*) they turn into, and drawing text by such a format.
// Beside them the button styles (BS_*) and the extended styles (WS_EX_*)
// that the buttons and the group box read from their templates.
#include "platform/WinTypes.h"

#include <QRect>
#include <QFont>
#include <QString>

class QPainter;

// Static control styles.
constexpr UINT SS_LEFT = 0x0000;
constexpr UINT SS_CENTER = 0x0001;
constexpr UINT SS_RIGHT = 0x0002;
constexpr UINT SS_NOPREFIX = 0x0080;
constexpr UINT SS_NOTIFY = 0x0100;
constexpr UINT SS_CENTERIMAGE = 0x0200;
constexpr UINT SS_ENDELLIPSIS = 0x4000;
constexpr UINT SS_PATHELLIPSIS = 0x8000;
constexpr UINT SS_WORDELLIPSIS = 0xC000;
constexpr UINT SS_ELLIPSISMASK = 0xC000;

// Draw-text format bits.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

// Button styles: the kind in the low byte, the caption alignment in 0x300.
constexpr UINT BS_PUSHBUTTON = 0x0000;
constexpr UINT BS_DEFPUSHBUTTON = 0x0001;
constexpr UINT BS_CHECKBOX = 0x0002;
constexpr UINT BS_AUTOCHECKBOX = 0x0003;
constexpr UINT BS_RADIOBUTTON = 0x0004;
constexpr UINT BS_3STATE = 0x0005;
constexpr UINT BS_AUTO3STATE = 0x0006;
constexpr UINT BS_GROUPBOX = 0x0007;
constexpr UINT BS_AUTORADIOBUTTON = 0x0009;
constexpr UINT BS_OWNERDRAW = 0x000B;
constexpr UINT BS_TYPEMASK = 0x000F;
constexpr UINT BS_LEFT = 0x0100;
constexpr UINT BS_RIGHT = 0x0200;
constexpr UINT BS_CENTER = 0x0300;
constexpr UINT BS_TOP = 0x0400;
constexpr UINT BS_BOTTOM = 0x0800;
constexpr UINT BS_VCENTER = 0x0C00;
constexpr UINT BS_FLAT = 0x8000;

// Extended window styles that change a frame.
constexpr UINT WS_EX_DLGMODALFRAME = 0x00000001;
constexpr UINT WS_EX_MDICHILD = 0x00000040;
constexpr UINT WS_EX_TOOLWINDOW = 0x00000080;
constexpr UINT WS_EX_CLIENTEDGE = 0x00000200;
constexpr UINT WS_EX_STATICEDGE = 0x00020000;

namespace qx {

// The draw-text format of a static's style: right and centre alignment, a
// centred image as one vertically centred line, no prefix, the ellipses, and
// word breaking when none of 0xC20C is set.
constexpr UINT StyleToFormat(UINT style)
{
    UINT format = 0;
    if (style & SS_RIGHT) format |= DT_RIGHT;
    if (style & SS_CENTER) format |= DT_CENTER;
    if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (style & SS_ELLIPSISMASK) format |= DT_WORD_ELLIPSIS;
    if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
    if (style & SS_PATHELLIPSIS) format |= DT_PATH_ELLIPSIS;
    if (!(style & 0xC20C)) format |= DT_WORDBREAK;
    return format;
}

// The Qt alignment and text flags of a draw-text format (elision aside).
// DT_CENTER wins over DT_RIGHT; vertical alignment counts only on a single
// line, and only DT_NOCLIP lets the text run outside the rectangle.
int DrawTextFlags(UINT format);

// Draws text in rect with the painter's font and pen by a draw-text format.
// Without DT_NOPREFIX an '&' underlines the next character ("&&" is one '&').
void DrawText(QPainter& painter, const QRect& rect, const QString& text, UINT format);

// The height one line of text takes in this font as DrawText lays it out,
// for Latin and Chinese lines alike: Chinese glyphs come from a fallback
// font whose line is taller than the font's own.
int LineHeight(const QFont& font);

} // namespace qx
