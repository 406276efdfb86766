#pragma once
// The output page's crossover editor: the high-pass and low-pass filters of
// the current output, each as a class list, a frequency edit (with its
// hidden companion spin) and a slope list, and their markers "H" and "L" on
// the response graph.
//
// It edits through the model's setters, which copy each change to the
// output's group and stamp it for sending; the high-pass never rises above
// the low-pass, nor the low-pass below it. A frequency change greys or
// restores the band faders outside the pass band (BandEditor), and the
// band highlight gives way to the filter's.
//
// The controls are children of the page, which routes their messages here.
// User-interface thread only.
class BandEditor;
class ComboButton;
class NumEdit;
class NumSpin;
class OutputChannel;
class OutputPageContext;
class QWidget;

class CrossoverEditor {
public:
    // Creates the four lists, then the two frequency edits, on the page.
    CrossoverEditor(QWidget& page, OutputPageContext& context, BandEditor& bands);
    CrossoverEditor(const CrossoverEditor&) = delete;
    CrossoverEditor& operator=(const CrossoverEditor&) = delete;

    // The lists' items in the language shown, their selections kept.
    void ApplyLanguage();
    void FillHpSlopeList();
    // Both filters of out shown (the faders' thumbs follow).
    void ShowOutput(const OutputChannel& out);

    // WM_DROP_SELCHANGE from one of the four lists (its notify id).
    void OnDropSelChange(int notifyId);
    void OnHpFreqChange();
    void OnLpFreqChange();
    // A marker (GraphSelection::kHighPassPoint or kLowPassPoint) was dragged
    // on the graph: its edit follows, the group gets the frequency, and a
    // release gives the edit the focus.
    void OnCurvePoint(int point);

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
    ComboButton* ListOf(int id) const;
    // The crossover list's selection, or -1 (logged) when it lies outside it.
    int ListSelection(int id, int count) const;

    OutputPageContext& m_context;
    BandEditor& m_bands;
    NumEdit* m_pHpEdit = nullptr;
    NumEdit* m_pLpEdit = nullptr;
    NumSpin* m_pHpSpin = nullptr;
    NumSpin* m_pLpSpin = nullptr;
    ComboButton* m_pHpClass = nullptr;
    ComboButton* m_pHpSlope = nullptr;
    ComboButton* m_pLpClass = nullptr;
    ComboButton* m_pLpSlope = nullptr;
};
