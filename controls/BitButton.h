#pragma once
// The push button most skinned screens are built from: one bitmap per look
// (normal, hover, pressed, each also for the checked state, and two disabled
// looks), the window text drawn over it, and a checked flag that only the
// owning screen changes (SetCheck); a click only sends BN_CLICKED.
//
// The button takes the size of the bitmap it shows (its position and stacking
// kept); a look with no bitmap, or with an id the artwork does not know, paints
// the button face colour at the current size. Two other bitmap buttons may
// share its hover look while it is unchecked (its hover partners).
//
// The button whose control id is kGroupButtonId (a strip's LINK button) also
// posts WM_LINKBTN_MOUSE to its parent: wParam WM_RBUTTONDOWN at a right press,
// WM_LBUTTONDBLCLK at a double click, and WM_LBUTTONDOWN when kClickTimerMs
// after a left press no double click has come. lParam is 0.
//
// The template style decides the kind (qx::button::KindFromStyle): kind 0 is
// painted here; a BS_AUTOCHECKBOX template is a standard check box with its
// own check state, other kind-2 templates paint nothing; kind 4 is a standard
// auto radio button. SetCheck and GetCheck always use the class's flag.
#include "controls/ButtonBase.h"

#include <QFont>
#include <QPixmap>
#include <array>
#include <optional>

class BitButton : public ButtonBase {
public:
    static constexpr int kGroupButtonId = 2832;
    static constexpr UINT kClickTimer = 501;
    // 200 ms for a double click to come, and 10 ms more before the press is told.
    static constexpr UINT kClickTimerMs = 210;

    explicit BitButton(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~BitButton() override;

    void Attach(UINT style) override;
    int GetKind() const { return m_nKind; }
    UINT GetCaptionAlignment() const { return m_nAlign; }

    // Bitmap ids of the looks; a checked id of 0 takes the unchecked id of the
    // same look. Each setter repaints.
    void SetBitmaps(UINT normal, UINT hover, UINT pressed, UINT checkedNormal, UINT checkedHover,
                    UINT checkedPressed);
    void SetCheckedBitmap(UINT id);
    void SetDisabledBitmaps(UINT unchecked, UINT checked);
    // The disabled caption: its draw-text alignment (DT_VCENTER and
    // DT_SINGLELINE are added) and the pixels its left edge moves in. No repaint.
    void SetDisabledTextFormat(UINT format);
    void SetDisabledTextOffset(int pixels);

    // Stores the flag and repaints, also when it is unchanged. Unchecking takes
    // the hover look off the hover partners.
    void SetCheck(BOOL check);
    BOOL GetCheck() const { return m_bChecked; }

    // Members no screen uses.
    void SetAlternateBitmaps(UINT unchecked, UINT checked);
    void SetAlternate(BOOL alternate); // repaints when it changes
    void SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF checkedNormal,
                       COLORREF checkedHover, COLORREF checkedPressed);
    // Caption fonts (copied); null keeps the button's font, and a null checked
    // font takes the unchecked font of the same look.
    void SetFonts(const QFont* normal, const QFont* hover, const QFont* pressed,
                  const QFont* checkedNormal, const QFont* checkedHover, const QFont* checkedPressed);
    void SetDisabledFont(const QFont* font);
    void SetDisabledTextColor(COLORREF colour);
    void SetTextOffset(BOOL on, int pixels);
    void SetTag(int tag);
    int GetTag() const { return m_nTag; }
    void SetHoverPartnerButtons(BitButton* first, BitButton* second);

    // What the next paint draws: the look, its bitmap id (0: the face colour),
    // the caption's place, colour and font (none: the button's own).
    qx::button::BitLook Look() const;
    UINT ChosenBitmap() const { return LookBitmap(Look()); }
    // The bitmap id a look would draw.
    UINT BitmapOf(qx::button::BitLook look) const { return LookBitmap(look); }
    qx::button::CaptionPlace Caption() const;
    COLORREF PaintTextColor() const;
    std::optional<QFont> PaintFont() const;

    void OnTimer(UINT id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnLookChanged() override;
    void OnHoverChanged() override;
    void OnLeftPress() override;
    void OnRightPress() override;
    void OnDoubleClick() override;
    bool SecondPressClicks() const override;

private:
    static constexpr std::size_t kLooks = 8;
    static std::size_t Index(qx::button::BitLook look) { return std::size_t(look); }
    UINT LookBitmap(qx::button::BitLook look) const;
    bool IsAutoCheckBox() const;
    bool IsGroupButton() const { return GetDlgCtrlID() == kGroupButtonId; }

    int m_nKind = qx::button::kOwnerDrawn;
    UINT m_nAlign = DT_CENTER;
    std::array<UINT, kLooks> m_nBitmap{};             // by look
    UINT m_nAltNormal = 0;
    UINT m_nCheckedAltNormal = 0;
    std::array<COLORREF, kLooks> m_crText{};          // by look; the disabled looks share one
    std::array<std::optional<QFont>, kLooks> m_font;  // by look; the disabled looks share one
    BOOL m_bChecked = FALSE;
    bool m_bAlternate = false;
    UINT m_nDisabledFormat = DT_CENTER;
    int m_nDisabledInset = 0;
    bool m_bTextOffset = false;
    int m_nTextOffset = 4;
    int m_nTag = -1;
    qx::Wnd* m_pPressTarget = nullptr;
    // The bitmap shown now, looked up when the look changes.
    UINT m_nShownId = 0;
    QPixmap m_pmShown;
};
