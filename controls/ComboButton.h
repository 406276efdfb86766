#pragma once
// The skinned drop-down button of the screens, in place of a combo box: a
// bitmap button whose caption is the chosen row of the list that drops below
// it (see DropDownButton for the list, the choice and the wheel). The output
// page holds four for the crossover classes and slopes.
//
// Looks: disabled (its bitmap, the disabled text colour, no font of its
// own), hover (hover bitmap, font and colour) or normal (normal bitmap and
// font; the selected text colour when selected). Without a bitmap the face is
// the system button face. The caption keeps 5 pixels free on the left and 20
// on the right, where the skins draw their arrow.
//
// With hover notices on, a move to a new point over the button sends
// WM_CTRL_HOVER to the parent: (-1, id) while the list shows (and the list
// takes the keyboard), else (mouse key flags, id) when the button does not
// have the focus.
#include "controls/DropDownButton.h"
#include "platform/Display.h"

#include <QCursor>
#include <optional>

class ComboButton : public qx::DropDownButton {
public:
    // Kinds, from the button style (SetButtonStyle).
    static constexpr int kPushButton = 0;
    static constexpr int kCheckBox = 2;
    static constexpr int kRadioButton = 4;

    explicit ComboButton(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~ComboButton() override;

    // A check-box style (style & 3 == 3) or radio style (style & 9 == 9)
    // draws as such; any other style is an owner-drawn push button.
    void SetButtonStyle(UINT style);
    int GetKind() const { return m_nKind; }

    // Sizes the button to the normal bitmap, without moving it. FALSE when
    // the normal bitmap does not exist.
    BOOL SetBitmaps(UINT normalId, UINT hoverId);
    void SetNotifyMouseMove(BOOL notify);

    // Members no screen uses.
    void SetSelected(BOOL selected);
    void SetSelectedBitmap(UINT id);
    void SetDisabledBitmap(UINT id);
    void SetTextColors(COLORREF normal, COLORREF hover);
    // Fonts that stay the caller's; they must outlive the button.
    void SetFonts(const qx::Font* normal, const qx::Font* hover);

    bool IsHover() const { return m_bHover; }
    bool OwnsFonts() const { return m_bOwnFonts; }
    UINT GetSelectedBitmap() const { return m_nBmpSelected; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void OnDropPress() override;
    void OnDropChosen(int row) override;
    const qx::Font* DropFont() const override { return m_pFont; }

private:
    void SetHover(bool hover);

    int m_nKind = kPushButton;
    UINT m_nBmpNormal = 0;
    UINT m_nBmpHover = 0;
    UINT m_nBmpSelected = 0;
    UINT m_nBmpDisabled = 0;
    COLORREF m_crText = 0xFFFFFF;
    COLORREF m_crTextHover = 0xFFFFFF;
    COLORREF m_crTextSelected = 0x0000FF;
    COLORREF m_crTextDisabled = 0x9B9B9B;
    qx::Font m_fontNormal;
    qx::Font m_fontHoverOwn;
    const qx::Font* m_pFont = nullptr;
    const qx::Font* m_pFontHover = nullptr;
    bool m_bOwnFonts = true;
    bool m_bSelected = false;
    bool m_bHover = false;
    std::optional<QCursor> m_hHandCursor;
    bool m_bHandCursor = true;
    bool m_bNotifyMouseMove = false;
    std::optional<QPoint> m_ptLastMouse;
};
