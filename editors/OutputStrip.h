#pragma once
// The channel strip of one output (template 110): on/off, phase, level,
// delay, the six input-mix switches, the title that makes the output the one
// being edited, and the LINK button that joins outputs into output groups.
//
// The strip never writes a channel value into the model: it posts what the
// user did to its owner (the main view), which applies it, and shows the
// value. Only the LINK button changes the output groups itself, through the
// model: the group state read, decided (the pure decision of
// model/GroupDecision.h) and written back there, the group byte stored by
// the output (OutputChannel::SetGroupNumber).
//
// Everything here runs on the user-interface thread. The view's strip bar
// makes the eight strips (children of the view); a strip owns its controls.
#include "platform/Geometry.h"
#include "platform/Wnd.h"

#include <QPixmap>
#include <QWidget>
#include <array>

class BitButton;
class BitmapSlider;
class OutputChannel;
class NumEdit;
class NumSpin;

class OutputStrip : public QWidget, public qx::Wnd {
public:
    static constexpr int IDD = 110;
    // One pixel more than the background each way, for the current output's frame.
    static constexpr int kWidth = 131, kHeight = 243;
    static constexpr int kGreyGroupCn = 923, kGreyGroupEn = 940;
    static constexpr int kLevelMax = 600, kDelayMax = 960;
    static constexpr QRgb kFrameColour = 0xFFF76E0A; // RGB(247, 110, 10)

    // Where each control sits in the strip.
    struct Place {
        int id;
        CRect rect;
    };
    static const std::array<Place, 13>& Layout();
    static CRect PlaceOf(int id);

    explicit OutputStrip(QWidget* parent = nullptr);
    ~OutputStrip() override;

    // The link-button bitmap of group slot 0..7 in a language (44 x 19
    // colour buttons); the grey one of no group for another slot.
    static int GroupColourBitmap(int slot, bool chinese);

    // ---- Set-up by the view ----
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    void SetOutput(OutputChannel* output) { m_pOutput = output; }
    OutputChannel* GetOutput() const { return m_pOutput; }
    void SetOwner(qx::Wnd* owner) { m_pOwner = owner; }
    qx::Wnd* GetOwner() const { return m_pOwner; }
    // Kept for the view: the outputs a copy into this one would disturb.
    void SetGroupMask(int mask) { m_nGroupMask = mask; }
    int GetGroupMask() const { return m_nGroupMask; }

    // ---- Looks ----
    void SetBackground(int bitmapId);
    int GetBackground() const { return m_nBackground; }
    // The pressed bitmap also serves every look of the held-down title.
    void SetTitleBitmaps(int normal, int hover, int pressed);
    std::array<int, 3> GetTitleBitmaps() const { return m_titleBitmaps; }
    // Forwarded to the fader unchanged.
    void SetFaderChannelBitmap(UINT id, UINT activeId);
    void SetFaderThumbBitmap(UINT id, UINT activeId, BOOL transparent = FALSE);
    // The phase icons of a language and the level edit's "OFF" text.
    void ApplyLanguage(BOOL chinese);
    BOOL GetChineseIcons() const { return m_bChineseIcons; }

    // ---- Values (none of them posts) ----
    // Holds the title down (the current output or a member of its group).
    void SetSelected(BOOL on);
    BOOL IsSelected() const;
    // Fader and level edit. A position outside 0..600 is a caller's fault:
    // the spin reports it and limits it.
    void SetLevelPos(int position);
    int GetLevelPos() const { return m_nLevel; }
    void SetDelayPos(int position);
    int GetDelayPos() const;
    void SetOn(BOOL on);
    BOOL GetOn() const { return m_bOn; }
    void SetPhase(BOOL inverted);
    BOOL GetPhase() const { return m_bPhase; }
    void SetMix1(BOOL on) { SetMix(1, on); }
    void SetMix2(BOOL on) { SetMix(2, on); }
    void SetMix3(BOOL on) { SetMix(3, on); }
    void SetMix4(BOOL on) { SetMix(4, on); }
    void SetMix5(BOOL on) { SetMix(5, on); }
    void SetMix6(BOOL on) { SetMix(6, on); }
    // Input-mix switch k = 1..6 (another k changes nothing, reads 0).
    void SetMix(int k, BOOL on);
    BOOL GetMix(int k) const;
    // 1 milliseconds, 2 centimetres, 3 inches; another unit changes nothing.
    // The stored position stays, and Up and Down still step one position.
    void SetDelayUnit(int unit);
    int GetDelayUnit() const { return m_nDelayUnit; }

    // ---- Link button ----
    // The look of the released button (all its states) and of the held one.
    void SetLinkBitmaps(int releasedBitmap);
    void SetGroupCheckedBitmap(int heldBitmap);
    void SetGroupDown(BOOL down);
    BOOL IsGroupDown() const;
    // The bitmap the button shows at rest now.
    int GetGroupLook() const;
    // The group the strip's output belongs to (0 none), for the language switch.
    void SetGroup(int group) { m_nGroup = group; }
    int GetGroup() const { return m_nGroup; }

    // ---- Controls ----
    BitButton* TitleButton() const { return m_pTitle; }
    BitButton* OnButton() const { return m_pOn; }
    BitButton* PhaseButton() const { return m_pPhase; }
    BitButton* GroupButton() const { return m_pGroupButton; }
    BitButton* MixSwitch(int k) const; // k = 1..6
    BitmapSlider* Fader() const { return m_pFader; }
    NumEdit* LevelEdit() const { return m_pLevelEdit; }
    NumSpin* LevelSpin() const { return m_pLevelSpin; }
    NumEdit* DelayEdit() const { return m_pDelayEdit; }
    NumSpin* DelaySpin() const { return m_pDelaySpin; }

    // A strip clamps nothing it is given: these are the values a model
    // value shows as (the gain and the delay read as signed 16 bits).
    static int LevelFromModel(int gain);
    static int DelayFromModel(int delay);

    // WM_LINKBTN_MOUSE from the LINK button: 513 press, 515 double click,
    // 516 right press. Decides the new output groups (DecideGroup), writes
    // them back and carries out what the decision asks: the copy into this
    // output muted around it, a new current output, the button's look and
    // its final state with the output's group byte.
    void OnGroupButton(int event);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Enter, Escape and Tab move the focus to the strip and go no further:
    // an edit being typed in commits, and the strip never tabs or closes.
    BOOL PreTranslateMessage(qx::MSG* pMsg) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnCommand(int id);
    void OnSlider(UINT msg, int id);
    void PostToOwner(UINT msg, LPARAM lParam);
    void ApplyOnLook();
    void ApplyPhaseLook();
    void ApplyMixLook(int k);
    // The source's settings into this output, muted around the copy.
    void CopyIntoThis(int from, int group);

    int m_nIndex = 0;
    OutputChannel* m_pOutput = nullptr;
    qx::Wnd* m_pOwner = nullptr;
    int m_nGroupMask = 0;

    int m_nBackground = 0;
    QPixmap m_pmBackground;
    std::array<int, 3> m_titleBitmaps{};
    BOOL m_bChineseIcons = TRUE;

    BOOL m_bOn = TRUE;
    BOOL m_bPhase = FALSE;
    int m_nLevel = 0;
    std::array<BOOL, 6> m_bMix{};
    int m_nDelayUnit = 1;
    // What the edits showed or posted last: a commit of the same position
    // (a bare click into the edit) is no change.
    int m_nShownLevel = 0;
    int m_nShownDelay = 0;

    int m_nGroupReleased = kGreyGroupCn;
    int m_nGroupHeld = kGreyGroupCn;
    int m_nGroup = 0;

    BitButton* m_pTitle = nullptr;
    BitButton* m_pOn = nullptr;
    BitButton* m_pPhase = nullptr;
    BitButton* m_pGroupButton = nullptr;
    std::array<BitButton*, 6> m_pMix{};
    BitmapSlider* m_pFader = nullptr;
    NumEdit* m_pLevelEdit = nullptr;
    NumSpin* m_pLevelSpin = nullptr;
    NumEdit* m_pDelayEdit = nullptr;
    NumSpin* m_pDelaySpin = nullptr;
};
