#pragma once
// The channel strip of one output (template 110), standing in until the
// strips are built: it keeps what the main view gives it (looks, values,
// selection, link-button state) and reports nothing. Its getters are what the
// main view's tests read back; the built strip keeps them.
#include "editors/StandIn.h"

#include <array>

class CKTV_OutData;

class COutRoute_Dlg : public CStandInPanel {
public:
    static constexpr int IDD = 110;
    static constexpr int kWidth = 131, kHeight = 243;
    static constexpr int kGreyLinkCn = 923, kGreyLinkEn = 940;

    explicit COutRoute_Dlg(QWidget* parent = nullptr);

    // The link-button bitmap of group slot 0..7 in a language (44 x 19
    // colour buttons); the grey one of no group for another slot.
    static int LinkColourBitmap(int slot, bool chinese);

    // ---- Set-up by the view ----
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    void SetOutput(CKTV_OutData* output) { m_pOutput = output; }
    CKTV_OutData* GetOutput() const { return m_pOutput; }
    void SetOwner(qx::Wnd* owner) { m_pOwner = owner; }
    qx::Wnd* GetOwner() const { return m_pOwner; }
    void SetLinkMask(int mask) { m_nLinkMask = mask; }
    int GetLinkMask() const { return m_nLinkMask; }

    // ---- Looks ----
    void SetBackground(int bitmapId) { m_nBackground = bitmapId; }
    int GetBackground() const { return m_nBackground; }
    void SetTitleBitmaps(int normal, int hover, int pressed) { m_titleBitmaps = {normal, hover, pressed}; }
    std::array<int, 3> GetTitleBitmaps() const { return m_titleBitmaps; }
    void SetFaderChannelBitmap(int channel, int activeChannel) { m_faderChannel = {channel, activeChannel}; }
    void SetFaderThumbBitmap(int thumb, int activeThumb) { m_faderThumb = {thumb, activeThumb}; }
    void SetNameBitmap(int bitmapId) { m_nNameBitmap = bitmapId; }
    int GetNameBitmap() const { return m_nNameBitmap; }
    void ApplyLanguage(BOOL chinese) { m_bChineseIcons = chinese; }
    BOOL GetChineseIcons() const { return m_bChineseIcons; }

    // ---- Values ----
    void SetSelected(BOOL on) { m_bSelected = on; }
    BOOL IsSelected() const { return m_bSelected; }
    void SetLevelPos(int position) { m_nLevel = position; }
    int GetLevelPos() const { return m_nLevel; }
    void SetDelayPos(int position) { m_nDelay = position; }
    int GetDelayPos() const { return m_nDelay; }
    void SetOn(BOOL on) { m_bOn = on; }
    BOOL GetOn() const { return m_bOn; }
    void SetPhase(BOOL inverted) { m_bPhase = inverted; }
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
    // 1 ms, 2 cm, 3 inch; another unit changes nothing.
    void SetDelayUnit(int unit);
    int GetDelayUnit() const { return m_nDelayUnit; }

    // ---- Link button ----
    // The look of the released button (all its states) and of the held one.
    void SetLinkBitmaps(int releasedBitmap) { m_nLinkReleased = releasedBitmap; }
    void SetLinkCheckedBitmap(int heldBitmap) { m_nLinkHeld = heldBitmap; }
    void SetLinkDown(BOOL down) { m_bLinkDown = down; }
    BOOL IsLinkDown() const { return m_bLinkDown; }
    // The bitmap the button shows now.
    int GetLinkLook() const { return m_bLinkDown ? m_nLinkHeld : m_nLinkReleased; }
    // The group the strip's output belongs to (0 none).
    void SetGroup(int group) { m_nGroup = group; }
    int GetGroup() const { return m_nGroup; }

private:
    int m_nIndex = 0;
    CKTV_OutData* m_pOutput = nullptr;
    qx::Wnd* m_pOwner = nullptr;
    int m_nLinkMask = 0;
    int m_nBackground = 0;
    std::array<int, 3> m_titleBitmaps{};
    std::array<int, 2> m_faderChannel{};
    std::array<int, 2> m_faderThumb{};
    int m_nNameBitmap = 0;
    BOOL m_bChineseIcons = TRUE;
    BOOL m_bSelected = FALSE;
    int m_nLevel = 0;
    int m_nDelay = 0;
    BOOL m_bOn = TRUE;
    BOOL m_bPhase = FALSE;
    std::array<BOOL, 6> m_bMix{};
    int m_nDelayUnit = 1;
    int m_nLinkReleased = kGreyLinkCn;
    int m_nLinkHeld = kGreyLinkCn;
    BOOL m_bLinkDown = FALSE;
    int m_nGroup = 0;
};
