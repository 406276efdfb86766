#pragma once
// The bitmap step button that a read-only NumEdit embeds over its client
// area (NumEdit::CreateStepButton). It shows the edit's text over a bitmap
// with a minus zone at the left, a middle zone and a plus zone at the right;
// while the left button is held over a zone, a resting mouse steps the
// attached NumSpin every 100 ms (NumSpin::StepBy, -1 or +1).
//
// A press posts WM_LBUTTONDOWN (0, 0) to the owning edit, which notifies its
// screen and takes the focus back; the edit's focus makes the button active.
// Timers: kHoverTimer (single-shot) stands for the mouse resting: 1 ms after
// each move over an active button, 1000 ms after a press on one; when it
// fires while the button is held, kStepTimer steps every 100 ms until the
// button is released or the mouse leaves.
#include "platform/Wnd.h"

#include <QPointer>
#include <QWidget>

class NumSpin;

class SpinBtn : public QWidget, public qx::Wnd {
public:
    static constexpr UINT kStepTimer = 2;
    static constexpr UINT kStepMs = 100;
    static constexpr UINT kHoverTimer = 3;
    static constexpr UINT kHoverMs = 1;
    static constexpr UINT kHoverAfterPressMs = 1000;
    static constexpr COLORREF kTextColour = RGB(255, 255, 255);
    static constexpr COLORREF kDisabledTextColour = RGB(155, 155, 155);

    // The look: inactive, the mouse over the minus zone, active (the edit
    // has the focus), the mouse over the plus zone.
    enum State { kInactive = 0, kOverMinus = 1, kActive = 2, kOverPlus = 3 };

    explicit SpinBtn(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~SpinBtn() override;

    // Bitmap ids of the four states; the button takes the size of the first
    // (keeping its place) and divides its width into the zones: a
    // fifth-and-a-half of it at either end.
    void SetBitmaps(UINT inactive, UINT overMinus, UINT active, UINT overPlus);
    void SetDisabledBitmap(UINT id);
    void SetActive(BOOL active);
    // The spin a step moves; the id is kept and not used.
    void AttachSpin(int id, NumSpin* spin);
    int GetSpinId() const { return m_nSpinId; }
    // The text drawn over the bitmap (the edit's text).
    void SetText(const QString& text);
    QString GetText() const { return m_strText; }

    int GetState() const { return m_nState; }
    BOOL IsActive() const { return m_bActive; }
    BOOL IsHeld() const { return m_bHeld; }
    QRect MinusZone() const { return m_rcMinus; }
    QRect MiddleZone() const { return m_rcMiddle; }
    QRect PlusZone() const { return m_rcPlus; }

    // One step by the zone under the mouse (the middle zone steps nothing).
    void Step();

    void OnTimer(UINT id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    UINT CurrentBitmap() const;
    void FitToBitmap();
    void SetState(int state);

    int m_nKind = 0;                 // owner-drawn: the button draws itself
    UINT m_nBitmaps[4] = {};
    UINT m_nDisabledBitmap = 0;
    COLORREF m_crText = kTextColour;
    COLORREF m_crDisabledText = kDisabledTextColour;
    BOOL m_bPressed = FALSE;         // left button down, until the focus goes
    BOOL m_bActive = FALSE;
    BOOL m_bHeld = FALSE;            // left button down, until it comes up or the mouse leaves
    QRect m_rcMinus, m_rcMiddle, m_rcPlus;
    int m_nState = kInactive;
    QPointer<NumSpin> m_pSpin;
    int m_nSpinId = 0;
    BOOL m_bAttached = FALSE;
    short m_nWheelSum = 0;
    QString m_strText;
};
