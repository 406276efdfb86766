#pragma once
// The rules of the button family, free of any widget: what a template's style
// word makes of a button, which look each button draws in which state, where
// a caption goes, and the group box's frame geometry. The buttons call these
// and only draw the answer.
#include "controls/TextFormat.h"
#include "platform/Geometry.h"

#include <QImage>
#include <array>
#include <vector>

namespace qx::button {

// --- Style word --------------------------------------------------------------

// Who paints a button attached with a template style.
constexpr int kOwnerDrawn = 0;  // the class paints it (the style gains BS_OWNERDRAW)
constexpr int kSystemDrawn = 2; // left to the standard look (check boxes, owner-draw templates)
constexpr int kAutoRadio = 4;   // a standard auto radio button

// Only the low byte of the style decides; 3 bits before 9 bits, so a
// BS_OWNERDRAW (0xB) or BS_GROUPBOX (7) template is "system drawn".
constexpr int KindFromStyle(UINT style)
{
    const UINT type = style & 0xFF;
    if ((type & 3) == 3)
        return kSystemDrawn;
    if ((type & 9) == 9)
        return kAutoRadio;
    return kOwnerDrawn;
}

// The caption alignment of a bitmap button from its horizontal alignment
// bits: DT_LEFT (0), DT_CENTER (1) or DT_RIGHT (2), so that the value is also
// the draw-text alignment. The vertical bits play no part.
constexpr UINT CaptionAlignment(UINT style)
{
    switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    default: return DT_CENTER;
    }
}

// The standard form a style word asks for, and whether the button checks
// itself on a click.
enum class Form { Push, CheckBox, Radio };

constexpr Form FormFromStyle(UINT style)
{
    switch (style & BS_TYPEMASK) {
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return Form::Radio;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return Form::CheckBox;
    default: return Form::Push;
    }
}

constexpr bool IsAutoStyle(UINT style)
{
    const UINT type = style & BS_TYPEMASK;
    return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// --- Bitmap button -----------------------------------------------------------

// The looks of a bitmap button; each has its bitmap, text colour and font.
enum class BitLook {
    DisabledUnchecked,
    DisabledChecked,
    Normal,  // the alternate normal bitmap while the alternate flag is set
    Hover,
    Pressed,
    CheckedNormal,
    CheckedHover,
    CheckedPressed,
};

// enabled is the button's own state, not its parent's.
constexpr BitLook ChooseBitLook(bool enabled, bool checked, bool hover, bool pressed)
{
    if (!enabled)
        return checked ? BitLook::DisabledChecked : BitLook::DisabledUnchecked;
    if (!hover)
        return checked ? BitLook::CheckedNormal : BitLook::Normal;
    if (!pressed)
        return checked ? BitLook::CheckedHover : BitLook::Hover;
    return checked ? BitLook::CheckedPressed : BitLook::Pressed;
}

// Where and how a caption is drawn.
struct CaptionPlace {
    CRect rect;
    UINT format = 0;
    bool operator==(const CaptionPlace&) const = default;
};

// The caption of a bitmap button in its client rectangle. Enabled: one
// centred line, or, with the offset on, the rectangle lowered by the offset
// and the text from its top (alignment | DT_VCENTER | DT_CENTER without
// DT_SINGLELINE: centred, broken only at newlines). Disabled: the disabled
// format on one vertically centred line, the left edge moved in by the inset.
CaptionPlace BitButtonCaption(const CRect& client, bool enabled, bool offsetOn, int offset,
                              UINT alignment, UINT disabledFormat, int disabledInset);

// --- Two-state (XP) button ------------------------------------------------------

// Bitmap ids by state: index 0 for state 0, 1 for state 1.
struct XPBitmaps {
    std::array<UINT, 2> normal{};
    std::array<UINT, 2> hover{};
    std::array<UINT, 2> pressed{};
    std::array<UINT, 2> disabledLook{};
    std::array<UINT, 2> fixedLook{};
};

// The bitmap id to draw; 0 draws nothing new. Any state other than 0 counts
// as state 1. A hover id of 0 suppresses the pressed look too.
constexpr UINT ChooseXPBitmap(const XPBitmaps& ids, int state, bool disabledLook, bool fixedLook,
                              bool inside, bool leftDown)
{
    const int s = state != 0 ? 1 : 0;
    if (disabledLook)
        return ids.disabledLook[s];
    if (fixedLook)
        return ids.fixedLook[s];
    if (!inside)
        return ids.normal[s];
    if (ids.hover[s] == 0)
        return 0;
    return leftDown ? ids.pressed[s] : ids.hover[s];
}

// --- PNG button --------------------------------------------------------------------

// The fourteen pictures of a PNG button, in the order it keeps them.
enum PngPicture : int {
    kPngNormal,
    kPngHover,
    kPngPressed,
    kPngCheckedNormal,
    kPngCheckedHover,
    kPngCheckedPressed,
    kPngSecondNormal, // the second-language set: the six above in the same order
    kPngSecondHover,
    kPngSecondPressed,
    kPngSecondCheckedNormal,
    kPngSecondCheckedHover,
    kPngSecondCheckedPressed,
    kPngDisabledUnchecked,
    kPngDisabledChecked,
    kPngPictures,
};

// The order in which the pictures are composed: a picture without an image
// of its own repeats the one composed before it.
constexpr std::array<int, kPngPictures> kPngComposeOrder = {
    kPngNormal,          kPngHover,          kPngPressed,
    kPngCheckedNormal,   kPngCheckedHover,   kPngCheckedPressed,
    kPngDisabledUnchecked, kPngDisabledChecked,
    kPngSecondNormal,    kPngSecondHover,    kPngSecondPressed,
    kPngSecondCheckedNormal, kPngSecondCheckedHover, kPngSecondCheckedPressed,
};

// The picture a PNG button shows. second: the second-language set is loaded
// and the interface is in the second language; both languages share the
// disabled pictures.
constexpr int ChoosePngPicture(bool enabled, bool checked, bool hover, bool pressed, bool second)
{
    if (!enabled)
        return checked ? kPngDisabledChecked : kPngDisabledUnchecked;
    const int shift = second ? kPngSecondNormal : kPngNormal;
    const BitLook look = ChooseBitLook(true, checked, hover, pressed);
    switch (look) {
    case BitLook::Hover: return shift + kPngHover;
    case BitLook::Pressed: return shift + kPngPressed;
    case BitLook::CheckedNormal: return shift + kPngCheckedNormal;
    case BitLook::CheckedHover: return shift + kPngCheckedHover;
    case BitLook::CheckedPressed: return shift + kPngCheckedPressed;
    default: return shift + kPngNormal;
    }
}

// An image turned by a rotate-flip type: 0 none, 1 90°, 2 180°, 3 270°
// (clockwise); 4..7 turn the same and then flip left to right (so 5 is the
// transpose and 6 the upside-down mirror). Other types leave it.
QImage RotateFlip(const QImage& image, int type);

// --- Skin button -------------------------------------------------------------------

enum class SkinLook { Normal, Pressed, Hover, Disabled, Focus };

// Disabled before pressed (a checked button looks pressed), then hover, then
// focus.
constexpr SkinLook ChooseSkinLook(bool enabled, bool pressed, bool checked, bool hover, bool focus)
{
    if (!enabled)
        return SkinLook::Disabled;
    if (pressed || checked)
        return SkinLook::Pressed;
    if (hover)
        return SkinLook::Hover;
    if (focus)
        return SkinLook::Focus;
    return SkinLook::Normal;
}

// --- Group box --------------------------------------------------------------------

// Caption alignments of a group box.
constexpr UINT kGroupLeft = BS_LEFT;
constexpr UINT kGroupRight = BS_RIGHT;
constexpr UINT kGroupCentre = BS_CENTER;

// Frame kinds: etched (0, 1, 11), raised (12), a single line (0x8000).
constexpr UINT kFrameFlat = 0;
constexpr UINT kFrameEtched = 1;
constexpr UINT kFrameDefault = 11;
constexpr UINT kFrameRaised = 12;
constexpr UINT kFrameSingle = 0x8000;

// Extended styles that hide the caption.
constexpr UINT kNoCaptionExStyle = WS_EX_MDICHILD | WS_EX_TOOLWINDOW;

constexpr UINT GroupBoxAlignment(UINT style)
{
    const UINT a = style & BS_CENTER;
    return a == 0 ? kGroupLeft : a;
}

// A caption alignment as the setter takes it: anything unknown is left.
constexpr UINT NormalizeGroupAlignment(UINT alignment)
{
    return alignment == kGroupRight || alignment == kGroupCentre ? alignment : kGroupLeft;
}

constexpr UINT NormalizeFrameKind(UINT kind)
{
    return kind == kFrameRaised || kind == kFrameSingle ? kind : kFrameDefault;
}

// The frame rectangle of a box whose client rectangle is client, after the
// adjustments of its extended style (modal frame, client edge, static edge,
// in that order).
CRect GroupBoxFrame(const CRect& client, UINT exStyle);

// The y of the top line: half the system font's cell height below the frame
// top, less one.
constexpr int GroupBoxTopLine(int frameTop, int systemFontHeight)
{
    return frameTop + systemFontHeight / 2 - 1;
}

// The gap the caption leaves in the top line, x1 to x2 = x1 + width.
struct CaptionGap {
    int x1 = 0;
    int x2 = 0;
    bool operator==(const CaptionGap&) const = default;
};

// A centred caption centres on the frame's width, counted from x 0.
constexpr CaptionGap GroupBoxCaptionGap(const CRect& frame, int width, UINT alignment, int inset)
{
    int x1 = frame.left + inset;
    if (alignment == kGroupRight)
        x1 = frame.right - inset - width;
    else if (alignment == kGroupCentre)
        x1 = (frame.Width() - width) / 2;
    return {x1, x1 + width};
}

// One line of the frame: drawn with the shadow or the highlight pen through
// the points in order.
struct FramePath {
    bool highlight = false;
    std::vector<CPoint> points;
    bool operator==(const FramePath&) const = default;
};

// The lines of a frame of the given kind, pen width w and top line y, with the
// caption's gap left open.
std::vector<FramePath> GroupBoxPaths(const CRect& frame, int y, const CaptionGap& gap, int w,
                                     UINT kind);

} // namespace qx::button
