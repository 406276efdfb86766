#pragma once
// One mix strip of the mixer page: how much of each of the six inputs feeds
// output n, as levels 0..100 in six rows (row k edits input-mix level k + 1).
// Each row has a fader, an edit and a hidden spin; a change of a row writes
// the level into the model at once (OutputChannel::SetMixLevel1..6, which
// stamp the output's mix block for sending) and reports it to the page:
//
//   WM_MIX_CHANGED (posted to the owner; pointer to {output, row 1..6}, level)
//
// The pointer is the address of the row's own report record: each row has
// one, filled when the strip is set up and never written again, so a change
// queued behind another change of the same strip still names its own row.
//
// The strip remembers a level per row: the level the row last showed by a
// change or a refresh from the image, which the channel strip's input switch
// puts back when it switches the input on again.
//
// A left press anywhere in the strip moves the focus to the strip first (an
// edit being typed in commits before the pressed control acts); Enter, Escape
// and Tab move the focus to the strip and go no further.
//
// User-interface thread only.
#include "platform/Wnd.h"

#include <QPixmap>
#include <QWidget>
#include <array>

class BitmapSlider;
class OutputChannel;
class NumEdit;
class NumSpin;

class MixStrip : public QWidget, public qx::Wnd {
public:
    static constexpr int IDD = 904;
    static constexpr int kWidth = 129, kHeight = 379;
    static constexpr int kRows = 6;
    static constexpr int kLevelMax = 100;

    explicit MixStrip(QWidget* parent = nullptr);
    ~MixStrip() override;

    void SetOwner(qx::Wnd* owner) { m_pOwner = owner; }
    void SetIndex(int output) { m_nIndex = output; }
    int GetIndex() const { return m_nIndex; }
    void SetOutput(OutputChannel* output) { m_pOutput = output; }
    OutputChannel* GetOutput() const { return m_pOutput; }

    // The report records {output, k + 1}; every row at 100.
    void InitStrip();
    // Every row's level from the output's record in the current image.
    void RefreshFromImage();

    // Row 1..6: the remembered level (another row reads 0).
    int GetLevel(int row) const;
    // Row 1..6 remembers the level and shows it on its edit, spin and fader;
    // no model write, nothing posted. Another row changes nothing.
    void SetLevel(int row, int level);

    // Row k = 0..5's controls.
    BitmapSlider* Fader(int k) const;
    NumEdit* Edit(int k) const;
    NumSpin* Spin(int k) const;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(qx::MSG* pMsg) override;

    // Row k's report record {output, k + 1}: its address is the wParam of
    // that row's change messages and stays valid as long as the strip.
    int m_nReport[kRows][2] = {};

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        BitmapSlider* fader = nullptr;
        NumEdit* edit = nullptr;
        NumSpin* spin = nullptr;
    };
    // Row k shows a level on the controls that did not bring it, limited to
    // what they show.
    void Show(int k, int level, bool fader, bool spin);
    void OnRowChanged(int k, int level, bool fromFader);
    int RowOfControl(int id, int base) const;

    qx::Wnd* m_pOwner = nullptr;
    int m_nIndex = 0;
    OutputChannel* m_pOutput = nullptr;
    int m_nValue = 0; // the level being applied
    std::array<int, kRows> m_nLevels{};
    std::array<Row, kRows> m_rows{};
    QPixmap m_background;
};
