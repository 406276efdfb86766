#pragma once
// The up-down control paired with a NumEdit, its buddy. The edit, not the
// spin, holds the position: a step moves the edit's position by the step rule
// of the buddy type (controls/numtypes/StepRules.h): whole positions for most
// types, the frequency table for types 4, 8 and 9, the coarse ratio steps for
// type 40, and for buddy type 2 (the delay edits) steps that change the shown
// whole centimetre or inch. The screens never show it; Up and Down in the
// buddy edit step it.
//
// The buddy type is the edit's display type when SetRange32 ran (so a screen
// whose stepping depends on the type sets the type first), or what
// SetBuddyType gives later.
//
// What it tells its parent (user-interface thread):
//   WM_COMMAND (sent; MAKEWPARAM(id, 0), the spin): after a step outside a
//     held click (Up or Down in the buddy, StepBy); during a held click at
//     most once per kNotifyTimer tick that saw a change, and once at the
//     release when the position changed after the last tick;
//   WM_NUMSPIN_STEP (posted after the WM_COMMAND; id, delta): after such a
//     step of a spin whose buddy type is 2.
#include "platform/Wnd.h"

#include <QPointer>
#include <QWidget>

class NumEdit;

class NumSpin : public QWidget, public qx::Wnd {
public:
    static constexpr UINT kNotifyTimer = 550;  // while held: notify a change, every 400 ms
    static constexpr UINT kRepeatTimer = 551;  // while held: the next step
    static constexpr UINT kRepeatFirstMs = 500;
    static constexpr UINT kRepeatMs = 100;

    explicit NumSpin(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~NumSpin() override;

    // The buddy must be set before the range.
    virtual void SetBuddy(NumEdit* edit);
    virtual NumEdit* GetBuddy() const;
    virtual void GetRange32(int& lower, int& upper) const;
    // Stores the range (a minimum above the maximum is swapped), gives it to
    // the buddy (whose position moves to the minimum, its text unchanged),
    // takes the buddy's display type as the buddy type, and moves the cached
    // position to the minimum too.
    virtual void SetRange32(int minimum, int maximum);
    void SetRange(int minimum, int maximum) { SetRange32(minimum, maximum); }
    // The buddy's position (parsing pending typed text), cached; the cached
    // position when there is no buddy.
    virtual int GetPos();
    // Outside the range: the program's box "Set Pos Error!" and the position
    // limited to the range. Then the buddy shows it. No notification.
    virtual void SetPos(int position);
    virtual BOOL IsBuddyModified() const;

    void SetBuddyType(int type);
    // The buddy's current display type.
    int GetBuddyType() const;
    void SetTag(int tag);
    int GetTag() const { return m_nTag; }

    // One step of the up-down control by delta: an arrow press and its
    // auto-repeat (held), or Up and Down in the buddy (not held).
    void DeltaPos(int delta);
    // The step of the step button: whole positions, notified even at the end
    // of the range; no frequency-table step.
    void StepBy(int delta);

    BOOL IsHeld() const { return m_bHeld; }
    void OnTimer(UINT id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int Limit(long long position) const;
    void FrequencyStep();
    void FinishStep(int from, int delta);

    QPointer<NumEdit> m_pBuddy;
    int m_nPos = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nRepeat = 400;
    BOOL m_bHeld = FALSE;
    BOOL m_bChanged = FALSE;
    int m_nBuddyType = 0;
    int m_nTag = -1;
    int m_nHeldDelta = 0; // +1 while the up arrow is held, -1 the down arrow
};
