#pragma once
// One of the six music inputs ("Music 1".."Music 6"): name, on/off, gain,
// polarity, delay, EQ mode, noise gate, a level block, a 31-band equaliser
// with high-pass and low-pass, the change flags of its blocks and its copy of
// the response curve. It is stored as the 288-byte input record of the
// preset image (36 items of 8 bytes; a class-3 item write for item k carries
// bytes 8k..8k+7):
//
//   item  bytes     content
//   0..30   0..247  band records of bands 0..30
//   31    248       not written (kept as the image has it)
//         249..255  polarity, EQ mode, on, delay (s16), gain (s16, 0 while muted)
//   32    256..263  crossover: high-pass Hz, class, slope; low-pass Hz, class, slope
//   33    264       noise gate (265..271 not written)
//   34    272..275  level (s16), level byte 2, level byte 3 (276..279 not written)
//   35    280..287  name: up to 7 characters, NUL-padded
//
// Setters write their value and flag under the model lock; so do the packers
// and the loader.
#include "link/SendData.h"
#include "model/ChannelParts.h"
#include "model/KTVEQ.h"
#include "model/SharedGlobals.h"
#include "platform/Geometry.h"

#include <QString>
#include <memory>
#include <span>

namespace qx {
class Archive;
}

class CMusic_InData : public CChannelCurve
{
public:
    static constexpr int kEqBandCount = 31;
    // Item numbers.
    static constexpr int kMainItem = 31;
    static constexpr int kCrossoverItem = 32;
    static constexpr int kNoiseGateItem = 33;
    static constexpr int kLevelItem = 34;
    static constexpr int kNameItem = 35;

    CMusic_InData();
    virtual ~CMusic_InData();
    CMusic_InData(const CMusic_InData&) = delete;
    CMusic_InData& operator=(const CMusic_InData&) = delete;

    // --- Set-up (by the route) ---------------------------------------------
    // PEQ bands at the 15-band and then the ISO frequencies, crossovers last.
    void InitEQ(int count = 30, int index = 32, int lpf = 20000);
    void SetIndex(int index);        // 0..5
    int GetIndex() const { return m_nIndex; }
    void SetCurveColor(ARGB color) { m_clrCurve = color; }
    ARGB GetCurveColor() const { return m_clrCurve; }
    ARGB GetCurveColor(ARGB& color) const { return color = m_clrCurve; }

    // --- Setters (each stamps its block's flag) ----------------------------
    void SetName(const QString& name);   // name
    void SetGain(int step);              // main; muted = (step == 0)
    void SetOn(int on);                  // main
    void SetEqMode(int mode);            // main; the locks of bands 0..30
    void SetPolarity(int polarity);      // main
    void SetDelay(int step);             // main
    void SetNoiseGate(int step);         // noise gate
    void SetLevel(int level, int byte2, int byte3); // level

    // --- Change flags ------------------------------------------------------
    void SetMainChanged(int value);
    void SetNameChanged(int value);
    void SetNoiseGateChanged(int value);
    void SetLevelChanged(int value);
    int GetMainChanged() const;
    int GetNameChanged() const;
    int GetNoiseGateChanged() const;
    int GetLevelChanged() const;
    // The four block flags = value, and every band's.
    void SetChanged(int value);
    // 1 when the high-pass or the low-pass is pending.
    int IsCrossoverChanged() const;

    // --- Getters -----------------------------------------------------------
    QString GetName() const;
    int GetGain() const;                 // 0 while muted
    int IsMuted() const { return m_bMuted; }
    int GetOn() const { return m_nOn; }
    int GetEqMode() const { return m_nEqMode; }
    int GetPolarity() const { return m_nPolarity; }
    int GetDelay() const { return m_nDelay; }
    int GetNoiseGate() const { return m_nNoiseGate; }
    int GetLevel() const { return m_nLevel; }
    int GetLevelByte2() const { return m_nLevel2; }
    int GetLevelByte3() const { return m_nLevel3; }
    CKTVEQ& GetEQ() { return m_EQ; }
    const CKTVEQ& GetEQ() const { return m_EQ; }
    // Band i, 0..32 (31 the high-pass, 32 the low-pass); another index is a
    // programming error: asserted, and nullptr.
    CFilter* GetBand(int i) const { return m_EQ.GetAt(i); }
    CFilter* GetHPF() const { return m_EQ.GetHPF(); }
    CFilter* GetLPF() const { return m_EQ.GetLPF(); }
    // The EQ bands only (31).
    int GetBandCount() const { return m_EQ.GetSize() - 2; }

    // --- Bypass ------------------------------------------------------------
    void BypassAllBands(int flag);       // bands 0..30
    int UpdateAllBypassed();             // AND over bands 0..30
    int GetAllBypassed() const { return m_bAllBypassed; }

    // --- Curve -------------------------------------------------------------
    void SetPlotRect(const CRect& rect);
    void RecalcCurve();
    void RecalcBandCurve(int i);

    // --- Texts -------------------------------------------------------------
    QString GetGainText() const;         // "%d" of gain - 80, then "dB"
    QString GetOnText() const;
    QString GetNoiseGateText() const;
    QString GetPolarityText() const;
    QString GetDelayText() const;
    QString GetLevelBlockText() const;

    // --- Copy, record and packets ------------------------------------------
    // Every value, the bands and the crossovers of other (index, colour and
    // flags stay).
    void CopyFrom(const CMusic_InData& other);
    // Each writes its item into the input's record of the current image and,
    // with a nonzero flag, returns its item write (null for flag 0).
    std::unique_ptr<CSendData> PackMain(int flag);
    std::unique_ptr<CSendData> PackCrossover(int flag);
    std::unique_ptr<CSendData> PackNoiseGate(int flag);
    std::unique_ptr<CSendData> PackLevel(int flag);
    // The name (a name that does not fit leaves the item and is logged);
    // always returns the write.
    std::unique_ptr<CSendData> PackName();
    // Band i's record into item i; always returns the write of `item`.
    std::unique_ptr<CSendData> BuildBandPacket(int i, int item);
    // Bands, name and every item, without packets.
    void PackAll();
    // PackAll, then the block write of the whole record with byte 6 = preset.
    std::unique_ptr<CSendData> PackAllBlock(int preset = 0);
    // The whole record; no change flag is touched, muted = (gain == 0).
    void UnpackRecord(const BYTE* record);

    // Name, on, polarity, gain, delay, noise gate, the level block, then the
    // bands. A failed load changes nothing.
    bool Serialize(qx::Archive& ar);

private:
    std::span<BYTE> Record() const;
    std::unique_ptr<CSendData> ItemWrite(int flag, int item) const;
    void StampMain();

    CKTVEQ m_EQ;
    QString m_strName;
    int m_nNameItem = kNameItem;
    int m_nOn = 1;
    int m_nPolarity = 0;
    int m_nGain = 600;
    int m_nEqMode = 1;
    int m_bMuted = 0;
    int m_nDelay = 0;
    int m_nMainItem = kMainItem;
    int m_nNoiseGate = 40;
    int m_nNoiseGateItem = kNoiseGateItem;
    int m_nLevel = 500;
    int m_nLevel2 = 0;
    int m_nLevel3 = 0;
    int m_nLevelItem = kLevelItem;
    int m_nMainChanged = 0;
    int m_nNameChanged = 0;
    int m_nNoiseGateChanged = 0;
    int m_nLevelChanged = 0;
    int m_nIndex = 0;
    ARGB m_clrCurve = 0;
    int m_bAllBypassed = 0;
};
