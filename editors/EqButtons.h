#pragma once
// The three buttons of the output page that act on the current output's
// whole equaliser: the EQ mode (graphic or parametric), the EQ reset and the
// all-bypass. The mode and the reset ask first and then have the host reset
// and send the output's group; the all-bypass asks, bypasses or restores
// every band of the group and has the host send each member.
//
// The buttons are children of the page, which routes their clicks here.
// User-interface thread only.
class BandEditor;
class OutputChannel;
class OutputPageContext;
class QWidget;
class TwoStateButton;

class EqButtons {
public:
    // Creates the mode, reset and all-bypass buttons on the page.
    EqButtons(QWidget& page, OutputPageContext& context, BandEditor& bands);
    EqButtons(const EqButtons&) = delete;
    EqButtons& operator=(const EqButtons&) = delete;

    // The looks in the language shown.
    void ApplyLanguage();
    // The buttons show out's all-bypass state and EQ mode, and the bands'
    // edits follow the mode.
    void ShowOutput(OutputChannel& out);
    // The all-bypass button follows the current output's bands.
    void UpdateAllBypassButton();
    // The mode button in state 1: the graphic EQ.
    bool IsGraphicMode() const;

    void OnAllBypass();
    void OnEqModeButton();
    void OnResetEqButton();

private:
    void SendAllBypassToGroup();

    OutputPageContext& m_context;
    BandEditor& m_bands;
    TwoStateButton* m_pEqMode = nullptr;
    TwoStateButton* m_pResetEq = nullptr;
    TwoStateButton* m_pAllBypass = nullptr;
    int m_nAllBypass = 0;
    int m_nEqMode = 1;
};
