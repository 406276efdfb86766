#pragma once
// The common ground of the library's clickable buttons: a Qt button that is
// also one of the program's windows (control id, parent notified), with the
// rules every skinned button of the program follows:
//
//  - A click (left release inside, or Space) sends WM_COMMAND with BN_CLICKED
//    to the parent, synchronously.
//  - The second press of a double click is not a second click: it sets no
//    pressed flag and sends nothing (OnDoubleClick runs instead). Check boxes
//    say otherwise through SecondPressClicks.
//  - A left press moves the focus to the button before anything else, so an
//    edit being typed in commits before the click arrives; right and middle
//    presses leave the focus where it is. Tab still reaches the button.
//  - Looks follow the button's own enabled state (IsOwnEnabled): disabling a
//    parent blocks input but does not grey the buttons in it.
//  - Hover: the first move inside (or the entry) sets the hover flag, leaving
//    clears it. With hover notices on, WM_CTRL_HOVER (mouse key flags, control
//    id) is sent to the parent on every move to a new point, or once per entry,
//    as the class chooses; the first notice always goes out.
//  - Hiding, disabling or losing the focus ends a hold as a release would
//    (CancelHold), so no repeat outlives a release that never comes.
//
// User-interface thread only; every public setter checks it.
#include "controls/ButtonRules.h"
#include "controls/Control.h"
#include "platform/Wnd.h"

#include <QAbstractButton>
#include <QCursor>
#include <QPointer>
#include <array>
#include <optional>

class ButtonBase : public QAbstractButton, public qx::Wnd {
public:
    enum class HoverNotice { EveryMove, OncePerEntry };

    ~ButtonBase() override;

    // The template's style word. The constructor attaches with a plain push
    // button (0); subclasses read what they need from it.
    virtual void Attach(UINT style);
    UINT GetStyle() const { return m_nStyle; }

    // SW_HIDE (0) hides the button and forgets its hover partners; any other
    // command shows it. Screens show and hide buttons through this.
    virtual void ShowWindow(int command);

    void SetWindowText(const QString& text);
    QString GetWindowText() const { return text(); }

    void SetNotifyMouseMove(BOOL notify);
    BOOL GetNotifyMouseMove() const { return m_bNotifyMouseMove; }
    void SetUseHandCursor(BOOL use);
    BOOL GetUseHandCursor() const { return m_bUseHandCursor; }

    bool IsHover() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }
    // The button's own enabled state, which chooses its look.
    bool IsOwnEnabled() const { return qx::IsOwnEnabled(*this); }

protected:
    ButtonBase(QWidget* parent, int id, const QRect& rect, bool handCursor, HoverNotice notice);

    // Something the look depends on changed (hover, pressed, enabled, shown).
    // The default repaints; bitmap buttons choose their art here.
    virtual void OnLookChanged() { update(); }
    // The hover flag changed by the mouse.
    virtual void OnHoverChanged() { OnLookChanged(); }
    // The pressed flag changed.
    virtual void OnPressedChanged() { OnLookChanged(); }
    virtual void OnLeftPress() {}
    virtual void OnLeftRelease() {}
    virtual void OnRightPress() {}
    // The second press of a left double click, when it is not a click.
    virtual void OnDoubleClick() {}
    virtual bool SecondPressClicks() const { return false; }
    // A click; the default sends BN_CLICKED to the parent.
    virtual void OnClicked();
    // A hold ends without its release: the pressed flag goes; subclasses stop
    // their repeats too.
    virtual void CancelHold();

    // Sets the hover flag without any of the mouse's consequences (a linked
    // button's look).
    void SetHoverFlag(bool hover) { m_bHover = hover; }

    // Up to two buttons (not owned) that share this button's hover look while
    // it is unchecked. A destroyed button drops out by itself.
    void SetHoverPartners(ButtonBase* first, ButtonBase* second) { m_hoverPartners = {first, second}; }
    void ForgetHoverPartners() { m_hoverPartners = {}; }
    // Unless checked, gives the hover partners the hover flag and repaints them.
    void ApplyPartnerHover(bool checked, bool hover);

    // Paints the standard check box, radio button or push button with the
    // window text, in the button's own enabled state.
    void PaintStandard(QPainter& painter, qx::button::Form form, bool checked);

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MovedInside(QPoint point, UINT keyFlags);
    void Left();
    void ApplyCursor();

    UINT m_nStyle = 0;
    std::optional<QCursor> m_hHandCursor;
    bool m_bHandCursorLoaded = false;
    bool m_bUseHandCursor;
    bool m_bHover = false;
    bool m_bPressed = false;
    bool m_bNotifyMouseMove = false;
    std::optional<QPoint> m_ptLastMouse;
    HoverNotice m_notice;
    std::array<QPointer<ButtonBase>, 2> m_hoverPartners;
};
