#pragma once
// The output page's band editor: the 31 band columns (label, frequency,
// bandwidth and gain edits with their hidden companion spins, the gain
// fader, the bypass button), the highlight of one band's label and of one
// edit, and the band selected on the response graph.
//
// It edits the current output's bands through the model's setters, which
// copy each change to the output's group and stamp it for sending; it shows
// values through the page's record of shown values (editors/ShownValues.h),
// so a value it could only show clamped is never written back by a click.
// A change that may alter whether every band is bypassed is told to the
// listener the page set (the all-bypass button follows).
//
// The controls are children of the page, which routes their messages here.
// User-interface thread only.
#include "platform/WinTypes.h"

#include <array>
#include <functional>

class BitmapSlider;
class Filter;
class FontStatic;
class NumEdit;
class NumSpin;
class OutputChannel;
class OutputPageContext;
class QWidget;
class TwoStateButton;

class BandEditor {
public:
    static constexpr int kBandCount = 31;
    // Rows of HighlightBandEdit.
    static constexpr int kRowFreq = 0, kRowQ = 1, kRowGain = 2;
    // The gain step the fader and the gain spin take: dB = step x 0.1 - 20.
    static constexpr int kMinGainStep = 80, kMaxGainStep = 320;

    explicit BandEditor(OutputPageContext& context);
    BandEditor(const BandEditor&) = delete;
    BandEditor& operator=(const BandEditor&) = delete;

    // Creates the band columns on the page, column by column (once; the
    // page creates the crossover's controls before them, in its tab order).
    void CreateColumns(QWidget& page);
    // Called after a change that may have bypassed or restored a band.
    void SetBypassListener(std::function<void()> listener) { m_bypassChanged = std::move(listener); }

    // --- Display ------------------------------------------------------------------
    // Every band of out shown, and followed by its fader.
    void ShowBands(OutputChannel& out);
    // Band i's bypass button; a bypassed band shows a flat gain.
    void ShowBandBypass(int bypassed, int i);
    void ShowGain(int i, int step);
    // The frequency and bandwidth edits are the user's in parametric mode
    // (0) only.
    void ApplyEqMode(int mode);
    // In graphic mode a fader whose band lies outside the crossover's pass
    // band shows a grey thumb.
    void UpdateFaderThumbs();

    // --- Highlight and the graph's selection --------------------------------------
    void HighlightBandLabel(int i, BOOL on);
    void HighlightBandEdit(int i, int row, BOOL on);
    // The edit drawn highlighted (a band's or a crossover's), or none.
    void SetHighlightedEdit(NumEdit* edit);
    // Band i's label red and the band selected on the graph.
    void MarkBand(int i);
    // No label, edit or graph point highlighted.
    void ClearBandHighlight();
    FontStatic* HighlightedLabel() const { return m_pHiLabel; }
    NumEdit* HighlightedEdit() const { return m_pHiEdit; }

    // --- Editing (routed by the page) ---------------------------------------------
    void OnBandFreqChange(int i);
    void OnBandQChange(int i);
    void OnBandGainChange(int i);
    void OnFaderChange(int i);
    LRESULT OnSliderMoving(int id);
    LRESULT OnSliderMoved(int id);
    void OnBandBypass(int i);
    // Band i was dragged on the graph: its controls follow, the group gets
    // its copy, and a release gives its gain edit the focus.
    void OnCurvePoint(int i);

    BitmapSlider* Fader(int i) const { return m_faders[std::size_t(i)]; }
    FontStatic* Label(int i) const { return m_labels[std::size_t(i)]; }

private:
    // The frequency or bandwidth edit of band i: a value the user changed
    // that differs from the model's is set (get reads it on a band) and
    // copied to the grouped outputs; then the band is marked.
    void EditBandValue(int i, NumSpin& spin, int row, int (*get)(const Filter&),
                       void (OutputChannel::*setForGroup)(int, int));
    // The gain step the user set on band i, when it differs from the model's:
    // written, shown, copied to the grouped outputs.
    void ApplyGainStep(int i, int step);
    // Band i selected on the graph, its label red and its gain edit highlighted.
    void MarkGainEdit(int i);
    void BypassChanged() const;

    OutputPageContext& m_context;
    std::function<void()> m_bypassChanged;
    FontStatic* m_pHiLabel = nullptr;
    NumEdit* m_pHiEdit = nullptr;
    std::array<NumEdit*, kBandCount> m_freqEdits{}, m_qEdits{}, m_gainEdits{};
    std::array<NumSpin*, kBandCount> m_freqSpins{}, m_qSpins{}, m_gainSpins{};
    std::array<BitmapSlider*, kBandCount> m_faders{};
    std::array<FontStatic*, kBandCount> m_labels{};
    std::array<TwoStateButton*, kBandCount> m_bypass{};
};
