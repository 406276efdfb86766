#pragma once
// One mix strip of the mixer page (template 904): the six input-mix levels
// of one output, standing in until the strip is built. It keeps a level per
// row, which is both what the row shows and what it remembers, and the
// report record whose address travels with its change messages.
#include "editors/StandIn.h"

#include <array>

class CKTV_OutData;

class CRouteMixCom : public CStandInPanel {
public:
    static constexpr int IDD = 904;
    static constexpr int kWidth = 129, kHeight = 379;
    static constexpr int kRows = 6;

    explicit CRouteMixCom(QWidget* parent = nullptr);

    void SetOwner(qx::Wnd* owner) { m_pOwner = owner; }
    void SetIndex(int output) { m_nIndex = output; }
    int GetIndex() const { return m_nIndex; }
    void SetOutput(CKTV_OutData* output) { m_pOutput = output; }

    // Report record {output, 0}; every row at 100.
    void InitStrip();
    // Every row's level from the output's record in the current image.
    void RefreshFromImage();

    // Row k = 1..6: the level shown and remembered (another row reads 0 and
    // changes nothing).
    int GetLevel(int row) const;
    void SetLevel(int row, int level);

    // {output, row 1..6 of the latest change}: its address is the wParam of
    // the strip's change messages and stays valid as long as the strip.
    int m_nReport[2] = {0, 0};

private:
    qx::Wnd* m_pOwner = nullptr;
    int m_nIndex = 0;
    CKTV_OutData* m_pOutput = nullptr;
    std::array<int, kRows> m_nLevels{};
};
