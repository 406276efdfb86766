#pragma once
// The output page (template 136), standing in until the page is built. Built
// for real already: the per-output setters through which the main view
// applies the channel strips' reports, the output-map lock with its two
// operations, and the selection of another output. Everything else keeps
// what it is given.
#include "editors/StandIn.h"
#include "platform/WinTypes.h"

#include <array>

class CKTV_Data;
class CKTV_OutData;

class COutputDlg : public CStandInPanel {
public:
    static constexpr int IDD = 136;
    static constexpr int kWidth = 1250, kHeight = 673;

    explicit COutputDlg(QWidget* parent = nullptr);

    void SetData(CKTV_Data* root) { m_pData = root; }
    CKTV_Data* GetData() const { return m_pData; }
    // The window the page reports to: the main view.
    void SetOwner(qx::Wnd* owner) { m_pOwner = owner; }
    qx::Wnd* GetOwner() const { return m_pOwner; }

    // Shows (SW_SHOW) or hides (SW_HIDE) the page.
    virtual void ShowPage(int cmd);
    void ApplyLanguage() {}
    void RefreshAll() { RefreshChannel(); }
    void RefreshChannel() {}
    void RefreshBands() {}
    // The first band's edit takes the focus (here: the page itself).
    void FocusFirstBand();

    // Makes output n (0..7) the current one: the strips show the change.
    void SelectOutput(int n);

    // ---- Output-map lock ----
    // Unlocked: the link groups are rebuilt. Locked: an output with a role
    // stays current (the lowest one with a role becomes current otherwise).
    void ApplyMapLock();
    // After a preset file was read: unlocks the map when no output has a
    // role, and applies the lock.
    void CheckMapLockAfterLoad();

    // ---- Setters of the strips' reports (output 0..7) ----
    // Each writes the model only when the value differs, so nothing is
    // marked for sending otherwise.
    void SetOutputOn(int output, int on);
    void SetOutputPhase(int output, int phase);
    void SetOutputDelay(int output, int position);
    // Input-mix level k of the output = pending level k when on, 0 when off.
    void SetOutputMix1(int output, int on) { SetOutputMix(1, output, on); }
    void SetOutputMix2(int output, int on) { SetOutputMix(2, output, on); }
    void SetOutputMix3(int output, int on) { SetOutputMix(3, output, on); }
    void SetOutputMix4(int output, int on) { SetOutputMix(4, output, on); }
    void SetOutputMix5(int output, int on) { SetOutputMix(5, output, on); }
    void SetOutputMix6(int output, int on) { SetOutputMix(6, output, on); }
    void SetOutputMix(int k, int output, int on);
    // The pending level of mix row k = 1..6, filled by the view just before
    // it calls the row's setter.
    void SetPendingMixLevel(int k, int level);
    int GetPendingMixLevel(int k) const;

    // WM_CHOICE_CHANGED from the delay-unit selector: passed on to the view
    // as WM_DELAY_UNIT with the same parameters.
    LRESULT OnChoiceChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    CKTV_OutData* Output(int output) const;
    // The lowest output with a role made current, unless the current one has one.
    void KeepRoleOutputCurrent();

    CKTV_Data* m_pData = nullptr;
    qx::Wnd* m_pOwner = nullptr;
    std::array<BYTE, 6> m_byPendingMix{};
};
