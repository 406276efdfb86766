#pragma once
// The output page: the editor of one output's 31-band equaliser, its EQ mode
// and its crossover, with the response graph, the curve-visibility strip and
// the delay-unit selector. It always edits output g_nCurOutput and keeps no
// copy of the parameters: every handler fetches the output from the model,
// changes it through the model's setters (which stamp the change flags; the
// link sends them later), copies the value it changed to the other outputs of
// the output's group, redraws the graph and sets the output's modified
// flag. Only the all-bypass, EQ-mode and EQ-reset buttons send whole outputs,
// through the host.
//
// Shown values: every value the page puts into a companion spin or a fader
// goes through ShowValue, which clamps it silently to that control's range
// and records it. A handler counts a value as changed only when what it reads
// differs from that record, so a value the page could only show clamped (a
// gain of +15 dB from the device) is never written back by a mere click, and
// a refresh never raises the spin's range box.
//
// Threads: the user-interface thread only; the page takes no lock (the
// model's setters lock themselves). It reaches the view only through its
// host (IOutputPageHost) and the window it posts WM_DELAY_UNIT to.
#include "editors/OutputPageHost.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"
#include "platform/Wnd.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <unordered_map>

class BitmapSlider;
class CurveVisibilityStrip;
class ComboButton;
class DelayUnitSelector;
class Filter;
class ResponseGraph;
class FontStatic;
class DeviceData;
class OutputChannel;
class NumEdit;
class NumSpin;
class TwoStateButton;

class OutputPage : public QWidget, public qx::Wnd {
public:
    static constexpr int IDD = 136;
    static constexpr int kWidth = 1250, kHeight = 673;
    static constexpr int kBandCount = 31;

    explicit OutputPage(QWidget* parent = nullptr);
    ~OutputPage() override;

    // --- Set-up by the view --------------------------------------------------
    void SetHost(IOutputPageHost* host) { m_pHost = host; }
    IOutputPageHost* GetHost() const { return m_pHost; }
    // The window WM_DELAY_UNIT goes to: the main view.
    void SetOwner(qx::Wnd* owner);
    qx::Wnd* GetOwner() const { return GetParentWnd(); }
    void SetData(DeviceData* root);
    DeviceData* GetData() const { return m_pData; }
    ResponseGraph* Graph() const { return m_pGraph; }

    // --- Operations for the view ----------------------------------------------
    virtual void ShowPage(int cmd);
    void ApplyLanguage();
    void RefreshAll();
    void RefreshChannel();
    void RefreshBands();
    void SelectOutput(int n);
    // --- Keyboard navigation --------------------------------------------------
    // The arrows walk the ring of numeric fields (editors/OutputFieldRing.h),
    // Tab acts as the right arrow and Enter walks down a band's column. A
    // move onto a band's field marks the band; onto a crossover edit it
    // selects the crossover's marker on the graph.
    //
    // Enter, Tab and Escape in an edit are never consumed here: the view's
    // filter sees them next (Enter and Escape take the focus to the view, so
    // the edit commits; Tab comes to FocusFirstBand).
    BOOL PreTranslateMessage(qx::MSG* pMsg) override;
    // WM_NUMEDIT_KEY: left and right arrows move along the ring; after every
    // key the pointer leaves the graph, so a band under it does not follow.
    void OnNumEditKey(int id, int key);
    // WM_EDIT_ENTER (parametric mode): down the band's column.
    void OnEditEnter(int id);
    void FocusNextField(int id);
    void FocusPrevField(int id);
    // Tab from outside the fields: the first field of the ring (graphic:
    // gain 5000 with band 0 marked; parametric: frequency 5200, no band).
    // Nothing while an edit has the focus or the page is hidden.
    void FocusFirstBand();

    // --- Band display and highlight ---------------------------------------------
    void ShowBandBypass(int bypassed, int i);
    void ApplyEqMode(int mode);
    void UpdateFaderThumbs();
    void HighlightBandLabel(int i, BOOL on);
    void HighlightBandEdit(int i, int row, BOOL on);
    void MarkBand(int i);
    void ClearBandHighlight();
    void UpdateAllBypassButton();
    void FillHpSlopeList();

    // --- Band editing ---------------------------------------------------------------
    void OnBandFreqChange(int i);
    void OnBandQChange(int i);
    void OnBandGainChange(int i);
    void OnFaderChange(int i);
    LRESULT OnSliderMoving(int id);
    LRESULT OnSliderMoved(int id);
    void OnBandBypass(int i);
    void OnAllBypass();
    void OnEqModeButton();
    void OnResetEqButton();
    void OnCurvePoint(int point);
    void OnCurveKillFocus() {}

    // --- Crossover editing ------------------------------------------------------
    void OnDropSelChange(int notifyId, int index);
    void OnHpClassChange();
    void OnHpSlopeChange();
    void OnLpClassChange();
    void OnLpSlopeChange();
    void OnHpFreqChange();
    void OnLpFreqChange();

    // --- Output-map lock and the per-output setters ------------------------------
    void ApplyMapLock();
    void CheckMapLockAfterLoad();
    void SetOutputOn(int output, int on);
    // A strip's level: an equal level writes nothing; another is the output's
    // gain with its group's copy, and the output switched on
    // (OutputChannel::SetLevelAndSwitchOn). True when it was written.
    bool SetOutputLevel(int output, int level);
    void SetOutputPhase(int output, int phase);
    void SetOutputDelay(int output, int position);
    void SetOutputMix1(int output, int on) { SetOutputMix(1, output, on); }
    void SetOutputMix2(int output, int on) { SetOutputMix(2, output, on); }
    void SetOutputMix3(int output, int on) { SetOutputMix(3, output, on); }
    void SetOutputMix4(int output, int on) { SetOutputMix(4, output, on); }
    void SetOutputMix5(int output, int on) { SetOutputMix(5, output, on); }
    void SetOutputMix6(int output, int on) { SetOutputMix(6, output, on); }
    void SetOutputMix(int k, int output, int on);
    void SetPendingMixLevel(int k, int level);
    int GetPendingMixLevel(int k) const;

    LRESULT OnChoiceChanged(WPARAM wParam, LPARAM lParam);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // --- The controls, by id (null for an id the page lacks) -----------------------
    QWidget* Control(int id) const;
    NumEdit* Edit(int id) const;
    NumSpin* Spin(int id) const;
    BitmapSlider* Fader(int i) const { return m_faders[std::size_t(i)]; }
    TwoStateButton* Button(int id) const;
    ComboButton* List(int id) const;
    FontStatic* Label(int i) const { return m_labels[std::size_t(i)]; }
    CurveVisibilityStrip* CurveStrip() const { return m_pCurveStrip; }
    DelayUnitSelector* DelaySelector() const { return m_pDelay; }
    FontStatic* HighlightedLabel() const { return m_pHiLabel; }
    NumEdit* HighlightedEdit() const { return m_pHiEdit; }
    int ShownValue(int id) const;

    int m_nAllBypass = 0;
    int m_nEqMode = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // One crossover list: the filter's class or slope taken from it, copied
    // to the grouped outputs, then the filter's marker selected on the graph.
    struct CrossoverField {
        int listId;
        int count;
        bool highPass;
        bool slope;
    };
    void ApplyCrossoverList(const CrossoverField& field);
    void InitControls();
    OutputChannel* CurrentOutput() const;
    OutputChannel* Output(int output) const;
    // Runs edit on every other output of the current output's nonzero group.
    // The frequency or bandwidth edit of band i: a value the user changed
    // that differs from the model's is set (get and set read and write it on
    // a band) and copied to the grouped outputs; then the band is marked.
    void EditBandValue(int i, NumSpin& spin, int row, int (*get)(const Filter&),
                       void (OutputChannel::*setForGroup)(int, int));
    // The gain step the user set on band i, when it differs from the model's:
    // written, shown, copied to the grouped outputs.
    void ApplyGainStep(int i, int step);
    // Band i selected on the graph, its label red and its gain edit highlighted.
    void MarkGainEdit(int i);
    void SendAllBypassToGroup();
    void KeepRoleOutputCurrent();
    // The ring's mode: button 5686 in state 1 is the graphic EQ.
    bool IsGraphicMode() const;
    // The page's numeric edit that has the focus, or null.
    NumEdit* FocusedEdit() const;
    void ApplyFieldStep(int focus, int mark, bool clearFirst);
    void MovePointerOffGraph();
    void SetHighlightedEdit(NumEdit* edit);
    void SetModified();
    // A yes-or-no question in the user's language; true for Yes. A question
    // whose Yes cannot be undone passes MB_DEFBUTTON2, so that Enter says No.
    bool Ask(const QString& chinese, const QString& english, UINT defaultButton = MB_DEFBUTTON1);
    void FillList(ComboButton& list, const QStringList& items);
    // The crossover list's selection, or -1 (logged) when it lies outside it.
    int ListSelection(int id, int count) const;

    // Shown values.
    int ShowValue(NumSpin& spin, int value);
    int ShowValue(BitmapSlider& fader, int value);
    // Reads the control's value; true when it differs from what it showed
    // before, which it then records.
    bool TakeChange(NumSpin& spin, int& value);
    bool TakeChange(BitmapSlider& fader, int& value);

    IOutputPageHost* m_pHost = nullptr;
    DeviceData* m_pData = nullptr;
    OutputChannel* m_pCurOut = nullptr;
    ResponseGraph* m_pGraph = nullptr;
    CurveVisibilityStrip* m_pCurveStrip = nullptr;
    DelayUnitSelector* m_pDelay = nullptr;
    FontStatic* m_pHiLabel = nullptr;
    NumEdit* m_pHiEdit = nullptr;

    std::array<NumEdit*, kBandCount> m_freqEdits{}, m_qEdits{}, m_gainEdits{};
    std::array<NumSpin*, kBandCount> m_freqSpins{}, m_qSpins{}, m_gainSpins{};
    std::array<BitmapSlider*, kBandCount> m_faders{};
    std::array<FontStatic*, kBandCount> m_labels{};
    std::array<TwoStateButton*, kBandCount> m_bypass{};
    NumEdit* m_pHpEdit = nullptr;
    NumEdit* m_pLpEdit = nullptr;
    NumSpin* m_pHpSpin = nullptr;
    NumSpin* m_pLpSpin = nullptr;
    ComboButton* m_pHpClass = nullptr;
    ComboButton* m_pHpSlope = nullptr;
    ComboButton* m_pLpClass = nullptr;
    ComboButton* m_pLpSlope = nullptr;
    TwoStateButton* m_pAllBypass = nullptr;
    TwoStateButton* m_pEqMode = nullptr;
    TwoStateButton* m_pResetEq = nullptr;

    std::unordered_map<int, int> m_shown; // control id -> shown value
    std::array<BYTE, 6> m_byPendingMix{};
    qx::ShownBitmap m_background;          // of the language shown
};
