#pragma once
// A skinned button shaped by a mask bitmap: up to five look bitmaps (normal,
// pressed, hover, disabled, focus) drawn through the mask, whose white pixels
// are see-through and outside the button's window shape. A centred caption
// in Arial, black, red while the mouse is inside or the button is pressed.
//
// Draw modes: kDrawNormal and kDrawTile give the button the mask's size (the
// bitmap drawn once or tiled); kDrawStretch scales bitmaps and mask to the
// button. A missing look bitmap falls back to the normal one.
//
// The template style makes it a push button, a check box or a radio button.
// Check boxes and radio buttons keep their own check flag: a click or Space
// toggles a check box or checks a radio button, then sends BN_CLICKED.
// Checking a radio button posts WM_SKINBTN_UNCHECK to the other radio skin
// buttons of the same parent, which clear themselves unless they were checked
// after the notice was posted. With hold-repeat on, a
// held left button posts WM_SKINBTN_REPEAT (control id, the caller's value)
// every kHoldTimerMs; never give such a button the main view as its parent,
// whose message of the same number means something else.
#include "controls/ButtonBase.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <array>

class CxSkinButton : public ButtonBase {
public:
    static constexpr UINT kHoldTimer = 6;
    static constexpr UINT kHoldTimerMs = 200;
    static constexpr int kDrawNormal = 0;
    static constexpr int kDrawStretch = 1;
    static constexpr int kDrawTile = 2;

    explicit CxSkinButton(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~CxSkinButton() override;

    void Attach(UINT style) override;
    qx::button::Form GetForm() const { return m_form; }

    // Bitmap ids (0: none) of the looks and of the mask, the draw mode and the
    // inset of the focus rectangle.
    void SetSkin(UINT normal, UINT pressed, UINT hover, UINT disabled, UINT focus, UINT mask,
                 int drawMode = kDrawNormal, int focusInset = 4);
    void SetToolTipText(const QString& text);
    void SetHoldRepeat(BOOL on, LPARAM value);
    void SetCheck(int check);
    int GetCheck() const { return m_nCheck; }

    // What the next paint uses.
    qx::button::SkinLook Look() const;
    COLORREF PaintTextColor() const;
    const QFont& GetCaptionFont() const { return m_captionFont; }

    void OnTimer(UINT id) override;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void OnClicked() override;
    void OnLeftPress() override;
    void OnLeftRelease() override;
    void CancelHold() override;

private:
    static constexpr std::size_t kLooks = 5;
    // Builds the drawn looks and the window shape for the current size.
    void Prepare();
    void StoreCheck(int check);

    qx::button::Form m_form = qx::button::Form::Push;
    std::array<QImage, kLooks> m_bitmaps;   // by qx::button::SkinLook
    QImage m_mask;
    std::array<QPixmap, kLooks> m_looks;    // drawn through the mask, button-sized
    int m_nDrawMode = kDrawNormal;
    int m_nFocusInset = 4;
    QFont m_captionFont;
    int m_nCheck = 0;
    WPARAM m_nCheckedAt = 0; // the order of the last check among radio buttons
    bool m_bHoldRepeat = false;
    LPARAM m_nRepeatValue = 0;
};
