#pragma once
// The microphone input ("Mic 1"): name, level, on/off, polarity, delay, gain,
// noise gate, a level block, a 9-band equaliser (low shelf, PEQs, high shelf)
// with high-pass and low-pass, the change flags of its item groups and its
// copy of the response curve. It is stored as the 112-byte microphone block
// of the preset image (14 items of 8 bytes; a class-1 item write for item k
// carries bytes 8k..8k+7):
//
//   item  bytes     content
//   0..8    0..71   band records of bands 0..8
//   9      72..79   level, polarity, mode byte, on, delay (s16), gain (s16, 0 while muted)
//   10     80..87   crossover: high-pass Hz, class, slope; low-pass Hz, class, slope
//   11     88       noise gate (89..95 not written)
//   12     96..99   level (s16), level byte 2, level byte 3 (100..103 not written)
//   13    104..111  name: at most 7 characters when packed, NUL-padded
//
// The name is kept as its 8 device bytes, which need not end with a NUL.
#include "link/SendData.h"
#include "model/ChannelParts.h"
#include "model/KTVEQ.h"
#include "model/SharedGlobals.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>
#include <memory>
#include <span>

namespace qx {
class Archive;
}

class CMIC_InData : public CChannelCurve
{
public:
    static constexpr int kEqBandCount = 9;
    static constexpr int kNameSize = 8;
    // Item numbers.
    static constexpr int kMainItem = 9;
    static constexpr int kCrossoverItem = 10;
    static constexpr int kNoiseGateItem = 11;
    static constexpr int kLevelItem = 12;
    static constexpr int kNameItem = 13;

    CMIC_InData();
    virtual ~CMIC_InData();
    CMIC_InData(const CMIC_InData&) = delete;
    CMIC_InData& operator=(const CMIC_InData&) = delete;

    // --- Set-up (by the route) ---------------------------------------------
    // Up to 8 bytes of the encoded text (never half a double-byte character),
    // the rest NUL; name flag.
    void SetName(const QString& name);
    void SetIndex(int index);            // only microphone 0 exists
    int GetIndex() const { return m_nIndex; }
    void SetColor(COLORREF color) { m_crPen = color; }
    COLORREF GetColor() const { return m_crPen; }
    void SetCurveColor(ARGB color) { m_clrCurve = color; }
    ARGB GetCurveColor() const { return m_clrCurve; }
    ARGB GetCurveColor(ARGB& color) const { return color = m_clrCurve; }
    // Low shelf, PEQs and high shelf at the 15-band frequencies, then the
    // Butterworth 12 dB/oct high-pass at 20 Hz and low-pass at 20000 Hz.
    void InitEQ(int count = 8, int index = 10);

    // --- Setters (each stamps its group's flag) ----------------------------
    void SetMicLevel(int level);         // main
    void SetOn(int on);                  // main
    void SetModeByte(int mode);          // main
    void SetPolarity(int polarity);      // main
    void SetDelay(int step);             // main
    void SetGain(int step);              // main; muted = (step == 0)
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
    // The four flags = value, and every band's.
    void SetChanged(int value);
    int IsCrossoverChanged() const;

    // --- Getters -----------------------------------------------------------
    // The name bytes as text, read up to the first NUL and never past 8 bytes.
    QString GetName() const;
    const BYTE* GetNameBytes() const { return m_byName; }
    int GetMicLevel() const { return m_nMicLevel; }
    int GetOn() const { return m_nOn; }
    int GetModeByte() const { return m_nModeByte; }
    int GetPolarity() const { return m_nPolarity; }
    int GetDelay() const { return m_nDelay; }
    int GetGain() const;                 // 0 while muted
    int IsMuted() const { return m_bMuted; }
    int GetNoiseGate() const { return m_nNoiseGate; }
    int GetLevel() const { return m_nLevel; }
    int GetLevelByte2() const { return m_nLevel2; }
    int GetLevelByte3() const { return m_nLevel3; }
    CKTVEQ& GetEQ() { return m_EQ; }
    const CKTVEQ& GetEQ() const { return m_EQ; }
    // Band i, 0..10 (9 the high-pass, 10 the low-pass); another index is a
    // programming error: asserted, and nullptr.
    CFilter* GetBand(int i) const { return m_EQ.GetAt(i); }
    CFilter* GetHPF() const { return m_EQ.GetHPF(); }
    CFilter* GetLPF() const { return m_EQ.GetLPF(); }
    int GetBandCount() const { return m_EQ.GetSize(); }

    // --- Bypass ------------------------------------------------------------
    void BypassAllBands(int flag);       // bands 0..8
    int UpdateAllBypassed();             // AND over all eleven bands
    int GetAllBypassed() const { return m_bAllBypassed; }

    // --- Curve -------------------------------------------------------------
    // No screen sizes the microphone's curve yet; until this runs the curve
    // is computed for an empty area.
    void SetPlotRect(const CRect& rect);
    void RecalcCurve();

    // --- Texts -------------------------------------------------------------
    QString GetLevelText() const;        // " %dLevel", " OFF " for level 0
    QString GetGainText() const;         // "%d" of gain - 80, then "dB"
    QString GetOnText() const;
    QString GetNoiseGateText() const;
    QString GetPolarityText() const;
    QString GetDelayText() const;
    QString GetLevelBlockText() const;

    // --- Copy, block and packets -------------------------------------------
    // Every value, the name and the bands of other (index, colours and flags stay).
    void CopyFrom(const CMIC_InData& other);
    // Each writes its item into the microphone block of the current image
    // and, with a nonzero flag, returns its item write (null for flag 0).
    std::unique_ptr<CSendData> PackMain(int flag);
    std::unique_ptr<CSendData> PackCrossover(int flag);
    std::unique_ptr<CSendData> PackNoiseGate(int flag);
    std::unique_ptr<CSendData> PackLevel(int flag);
    // Band i's record into item i; always returns the write of `item`.
    std::unique_ptr<CSendData> BuildBandPacket(int i, int item);
    // Bands, name (an 8-byte name leaves the field and is logged) and every
    // item, without packets.
    void PackAll();
    // PackAll, then the block write of the whole block with byte 6 = preset.
    std::unique_ptr<CSendData> PackAllBlock(int preset = 0);
    // The whole block; the crossovers through the user setters, ending with
    // flag 0 and sent = frequency; muted = (gain == 0).
    void UnpackBlock(const BYTE* block);

    // Name, level, on, polarity, mode byte, gain, delay, noise gate, the level
    // block, all bypassed, then the bands. A failed load changes nothing.
    bool Serialize(qx::Archive& ar);

private:
    std::span<BYTE> Block() const;
    std::unique_ptr<CSendData> ItemWrite(int flag, int item) const;
    void StoreName(const QString& name);
    void StampMain();

    CKTVEQ m_EQ;
    BYTE m_byName[kNameSize] = {};
    int m_nMicLevel = 0;
    int m_nOn = 1;
    int m_nModeByte = 1;
    int m_nPolarity = 0;
    int m_nDelay = 0;
    int m_nGain = 400;
    int m_bMuted = 0;
    int m_nMainItem = kMainItem;
    int m_nNoiseGate = 40;
    int m_nNoiseGateItem = kNoiseGateItem;
    std::int16_t m_nLevel = 500;
    int m_nLevel2 = 0;
    int m_nLevel3 = 0;
    int m_nLevelItem = kLevelItem;
    int m_nIndex = 0;
    COLORREF m_crPen = 0;
    ARGB m_clrCurve = 0;
    int m_nMainChanged = 0;
    int m_nNameChanged = 0;
    int m_nNoiseGateChanged = 0;
    int m_nLevelChanged = 0;
    int m_bAllBypassed = 0;
};
