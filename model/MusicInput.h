#pragma once
// One of the six music inputs ("Music 1".."Music 6"): name, on/off, gain,
// polarity, delay, EQ mode, noise gate, a level block, a 31-band equaliser
// with high-pass and low-pass, the change flags of its blocks and its copy of
// the response curve. It is stored as the 288-byte input record of the
// preset image (36 items of 8 bytes; a class-3 item write for item k carries
// bytes 8k..8k+7), its fields placed by the record's table
// (model/MusicRecord.h).
//
// Setters write their value and flag under the model lock; so do the packers
// and the loader.
#include "model/InputChannel.h"
#include "platform/WinTypes.h"

#include <QString>
#include <memory>
#include <span>

namespace qx {
class Archive;
}

class MusicInput : public InputChannel
{
public:
    static constexpr int kEqBandCount = 31;
    // Item numbers.
    static constexpr int kMainItem = 31;
    static constexpr int kCrossoverItem = 32;
    static constexpr int kNoiseGateItem = 33;
    static constexpr int kLevelItem = 34;
    static constexpr int kNameItem = 35;

    MusicInput();
    ~MusicInput() override;

    // --- Set-up (by the route) ---------------------------------------------
    // PEQ bands at the 15-band and then the ISO frequencies, crossovers last.
    void InitEQ(int count = 30, int index = 32, int lpf = 20000);
    void SetIndex(int index);        // 0..5

    // --- Own setters (each stamps its block's flag) ------------------------
    void SetName(const QString& name);   // name
    void SetEqMode(int mode);            // main; the locks of bands 0..30

    // --- Own getters -------------------------------------------------------
    QString GetName() const override;
    int GetEqMode() const { return m_nEqMode; }
    // The EQ bands only (31).
    int GetBandCount() const { return m_EQ.GetSize() - 2; }
    int UpdateAllBypassed();             // AND over bands 0..30

    // --- Curve -------------------------------------------------------------
    // The shared recalculation, then the float points' x again.
    void RecalcCurve() override;
    void RecalcBandCurve(int i);

    // --- Copy, record and packets ------------------------------------------
    // Every value, the bands and the crossovers of other: the table's full
    // copy (index, colour and flags stay).
    void CopyFrom(const MusicInput& other);
    // The name (a name that does not fit leaves the item and is logged);
    // always returns the write.
    std::unique_ptr<SendData> PackName();
    // The whole record, every member field of the table; no change flag is
    // touched, muted = (gain == 0).
    void UnpackRecord(const BYTE* record);

    // Name, on, polarity, gain, delay, noise gate, the level block, then the
    // bands. A failed load changes nothing.
    bool Serialize(qx::Archive& ar);

private:
    friend struct MusicRecord; // the record's table holds the members' fields

    std::span<BYTE> Block() const override;
    // The mode and the locks of bands 0..30.
    void ApplyEqMode(int mode);

    QString m_strName;
    int m_nEqMode = 1;
};
