#pragma once
// The output page: the editor of one output's 31-band equaliser, its EQ mode
// and its crossover, with the response graph, the curve-visibility strip and
// the delay-unit selector. It always edits output CurrentOutput() and keeps no
// copy of the parameters.
//
// The page is a shell over its parts, which create their controls on it:
//   - CrossoverEditor: the high- and low-pass lists and frequency edits;
//   - BandEditor: the band columns, the band and edit highlight, the band
//     selected on the graph;
//   - EqButtons: the EQ mode, EQ reset and all-bypass buttons;
// and the ResponseGraph, which the parts see only through its selection
// (editors/GraphSelection.h). The shell lays them out (OutputPageLayout),
// routes the controls' messages to them and the keys to OutputPageKeys, and holds what they
// share (OutputPageContext: the model, the host, the graph, the shown
// values). Each handler fetches the output from the model and changes it
// through the model's setters, which stamp the change flags and give the
// output's group its copy; the link sends them later. Only the all-bypass,
// EQ-mode and EQ-reset buttons send whole outputs, through the host.
//
// Threads: the user-interface thread only; the page takes no lock of its own
// but the model lock around a read of the output map (the model's setters
// lock themselves). It reaches the view only through its host
// (IOutputPageHost) and the window it posts WM_DELAY_UNIT to.
#include "editors/OutputPageContext.h"
#include "editors/OutputPageHost.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"
#include "platform/Wnd.h"

#include <QWidget>
#include <array>
#include <memory>

class BandEditor;
class ComboButton;
class CrossoverEditor;
class CurveVisibilityStrip;
class DelayUnitSelector;
class DeviceData;
class EqButtons;
class NumEdit;
class NumSpin;
class OutputChannel;
class OutputPageKeys;
class OutputSwitches;
class ResponseGraph;
class TwoStateButton;

class OutputPage : public QWidget, public qx::Wnd {
public:
    static constexpr int IDD = 136;
    static constexpr int kWidth = 1250, kHeight = 673;
    static constexpr int kBandCount = 31;

    explicit OutputPage(QWidget* parent = nullptr);
    ~OutputPage() override;

    // --- Set-up by the view --------------------------------------------------
    void SetHost(IOutputPageHost* host) { m_context.SetHost(host); }
    IOutputPageHost* GetHost() const { return m_context.Host(); }
    // The window WM_DELAY_UNIT goes to: the main view.
    void SetOwner(qx::Wnd* owner);
    qx::Wnd* GetOwner() const { return GetParentWnd(); }
    void SetData(DeviceData* root);
    DeviceData* GetData() const { return m_context.Data(); }

    // --- The parts --------------------------------------------------------------
    ResponseGraph* Graph() const { return m_pGraph; }
    BandEditor& Bands() const { return *m_bands; }
    CrossoverEditor& Crossover() const { return *m_crossover; }
    EqButtons& Buttons() const { return *m_eqButtons; }
    OutputSwitches& Switches() const { return *m_switches; }
    CurveVisibilityStrip* CurveStrip() const { return m_pCurveStrip; }
    DelayUnitSelector* DelaySelector() const { return m_pDelay; }

    // --- Operations for the view ----------------------------------------------
    virtual void ShowPage(int cmd);
    void ApplyLanguage();
    void RefreshAll();
    // The current output's bands, crossover and graph.
    void RefreshChannel();
    // The current output's bands and EQ buttons.
    void RefreshBands();
    // Output n becomes the current output; the host moves the strips'
    // selection.
    void SelectOutput(int n);

    // --- Keys ------------------------------------------------------------------
    OutputPageKeys& Keys() const { return *m_keys; }
    // The keys in an edit of the page (OutputPageKeys): never consumed here.
    BOOL PreTranslateMessage(qx::MSG* pMsg) override;
    // Tab from outside the fields: the first field of the ring.
    void FocusFirstBand();

    // WM_CURVE_POINT: a band to the band editor, a marker to the crossover
    // editor; another point is logged and ignored.
    void OnCurvePoint(int point);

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
    // Mix input k (1..6) of an output: on at the level set beforehand with
    // SetPendingMixLevel, or off.
    void SetOutputMix(int k, int output, int on);
    void SetPendingMixLevel(int k, int level);
    int GetPendingMixLevel(int k) const;

    LRESULT OnChoiceChanged(WPARAM wParam, LPARAM lParam);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // --- The controls, by id (null for an id the page lacks) -----------------------
    QWidget* Control(int id) const;
    NumEdit* Edit(int id) const;
    NumSpin* Spin(int id) const;
    TwoStateButton* Button(int id) const;
    ComboButton* List(int id) const;
    // The value last shown in a spin or fader, or -1.
    int ShownValue(int id) const { return m_context.Shown().Of(id); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The current output's bands and EQ buttons shown; the output, or null.
    OutputChannel* ShowCurrentBands();
    void KeepRoleOutputCurrent();

    OutputPageContext m_context;
    std::unique_ptr<CrossoverEditor> m_crossover;
    std::unique_ptr<BandEditor> m_bands;
    std::unique_ptr<EqButtons> m_eqButtons;
    std::unique_ptr<OutputSwitches> m_switches;
    std::unique_ptr<OutputPageKeys> m_keys;
    ResponseGraph* m_pGraph = nullptr;
    CurveVisibilityStrip* m_pCurveStrip = nullptr;
    DelayUnitSelector* m_pDelay = nullptr;

    std::array<BYTE, 6> m_byPendingMix{};
    qx::ShownBitmap m_background; // of the language shown
};
