#pragma once
// The single-line edit in which every editor shows and takes a parameter
// value. It holds an integer step position within a range and a display type
// (0..40, controls/numtypes/NumTypes.h) that turns the position into text and
// typed text back into a position; it never holds the value in user units.
//
// What it tells its parent (all on the user-interface thread):
//   WM_COMMAND (sent; MAKEWPARAM(id, 0), the edit): after a commit of typed
//     text when the focus leaves, and on every left button press;
//   WM_NUMEDIT_KEY (posted; id, virtual key): after the edit's own handling of
//     every key without Ctrl, Shift or Alt (Return, Enter, Escape and Tab go
//     to the screen instead).
// The parent reads the value with GetPos, which first parses text typed since
// the last parse. The modified flag is cleared only there, so a parent that
// never calls GetPos gets the commit again at every later loss of focus.
//
// Companions, none owned: a NumSpin registered by NumSpin::SetBuddy, which
// Up and Down step; a buddy slider (SetBuddySlider) whose highlight follows the
// edit's focus; and the embedded step button of a read-only edit
// (CreateStepButton), which is a child of the edit.
#include "controls/SliderBuddy.h"
#include "platform/Wnd.h"

#include <QLineEdit>
#include <QPointer>

class BitmapSlider;
class NumSpin;
class SpinBtn;
namespace qx::numtypes {
struct Settings;
}

class NumEdit : public QLineEdit, public qx::Wnd, public ISliderBuddy {
public:
    static constexpr COLORREF kHighlightColour = RGB(137, 173, 209);

    explicit NumEdit(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~NumEdit() override;

    // The range; the position moves to the minimum (a minimum above the
    // maximum is swapped). The text is not refreshed.
    void SetRange(int minimum, int maximum);
    // Takes a position within the range and shows it; any other is ignored.
    void SetPos(int position);
    // The position, after parsing text typed since the last parse.
    int GetPos();
    void SetStep(double step);
    void SetOffset(double offset);
    void SetType(int type, const QString& unit = {});
    int GetType() const { return m_nType; }
    BOOL IsModified() const { return m_bModified; }
    // The highlighted look (focus, a slider's focus, or a screen's selection).
    void SetHighlight(bool on) override;
    bool IsHighlighted() const { return m_bHighlight; }
    void SetBuddySlider(BitmapSlider* slider);
    // At most this many characters typed or pasted by the user; the program's
    // own texts may be longer. 0: no limit of the edit's own.
    void SetLimitText(UINT limit);

    // The step button of a read-only edit: created once over the client area,
    // hidden until the edit becomes read-only. Null before.
    void CreateStepButton(UINT id);
    SpinBtn* GetStepButton() const { return m_pStepButton; }
    // Hands the spin to the step button (when it exists); the int is kept by
    // the button and not used.
    void AttachSpin(int id, NumSpin* spin);

    // After a language switch: the delay types show their unit texts anew,
    // every other type swaps a shown "OFF" and its Chinese form.
    void RefreshLanguage();
    virtual BOOL RefreshText();
    // SW_HIDE and SW_SHOW change the logical visibility; the return value is
    // the previous visibility when the window was shown or hidden, else the
    // logical flag.
    virtual BOOL ShowWindow(int command);
    virtual BOOL EnableWindow(BOOL enable);
    virtual void SetReadOnly(BOOL readOnly);

    // Members no screen uses: the delay distances' temperature (degrees
    // Celsius + 50), and a step that notifies.
    void SetTemperature(int temperature);
    void StepBy(int delta);
    static double RoundDecimals(double x, int n);

    // Called by NumSpin::SetBuddy.
    void SetSpin(NumSpin* spin);
    NumSpin* GetSpin() const { return m_pSpin; }

    // WM_LBUTTONDOWN posted by the step button: the press of the edit.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class LimitValidator;

    qx::numtypes::Settings Rules() const;
    void ShowText(const QString& text);
    bool LeftButtonDown();
    void FocusGained();
    void KillFocusParse();
    bool ParsePending();
    void SetHighlightLook(bool on);
    void ApplyColours();
    void PostKey(int virtualKey);

    QPointer<BitmapSlider> m_pSlider;
    SpinBtn* m_pStepButton = nullptr; // child of the edit
    BOOL m_bStepButton = FALSE;
    int m_nPos = 0;
    int m_nType = 0;
    int m_nMax = 0;
    int m_nMin = 0;
    BOOL m_bModified = FALSE;
    double m_dStep = 0.0;
    double m_dOffset = 0.0;
    int m_nTemperature = 75;
    QString m_strUnit;
    COLORREF m_crHighlight = kHighlightColour;
    bool m_bHighlight = false;
    BOOL m_bShown = TRUE;

    QPointer<NumSpin> m_pSpin;
    UINT m_nLimitText = 0;
    QString m_strLast; // the text before the change the limit checks
    bool m_bInKillFocus = false;  // the kill-focus parse is on the stack
    bool m_bSwallowClick = false; // the press that focused the edit, until its release
    bool m_bSettingText = false;  // the program, not the user, sets the text
};
