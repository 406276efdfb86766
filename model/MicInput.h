#pragma once
// The microphone input ("Mic 1"): name, level, on/off, polarity, delay, gain,
// noise gate, a level block, a 9-band equaliser (low shelf, PEQs, high shelf)
// with high-pass and low-pass, the change flags of its item groups and its
// copy of the response curve. It is stored as the 112-byte microphone block
// of the preset image (14 items of 8 bytes; a class-1 item write for item k
// carries bytes 8k..8k+7), its fields placed by the record's table
// (model/MicRecord.h).
//
// The name is kept as its 8 device bytes, which need not end with a NUL. No
// screen sizes the microphone's curve yet; until SetPlotRect runs the curve
// is computed for an empty area.
#include "model/InputChannel.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>
#include <span>

namespace qx {
class Archive;
}

class MicInput : public InputChannel
{
public:
    static constexpr int kEqBandCount = 9;
    static constexpr int kNameSize = kNameFieldSize;
    // Item numbers.
    static constexpr int kMainItem = 9;
    static constexpr int kCrossoverItem = 10;
    static constexpr int kNoiseGateItem = 11;
    static constexpr int kLevelItem = 12;
    static constexpr int kNameItem = 13;

    MicInput();
    ~MicInput() override;

    // --- Set-up (by the route) ---------------------------------------------
    // Up to 8 bytes of the encoded text (never half a double-byte character),
    // the rest NUL; name flag.
    void SetName(const QString& name);
    void SetIndex(int index);            // only microphone 0 exists
    void SetColor(COLORREF color) { m_crPen = color; }
    COLORREF GetColor() const { return m_crPen; }
    // Low shelf, PEQs and high shelf at the 15-band frequencies, then the
    // Butterworth 12 dB/oct high-pass at 20 Hz and low-pass at 20000 Hz.
    void InitEQ(int count = 8, int index = 10);

    // --- Own setters (each stamps the main flag) ---------------------------
    void SetMicLevel(int level);
    void SetModeByte(int mode);

    // --- Own getters -------------------------------------------------------
    // The name bytes as text, read up to the first NUL and never past 8 bytes.
    QString GetName() const override;
    const BYTE* GetNameBytes() const { return m_byName; }
    int GetMicLevel() const { return m_nMicLevel; }
    int GetModeByte() const { return m_nModeByte; }
    // All eleven bands, the crossovers included.
    int GetBandCount() const { return m_EQ.GetSize(); }
    int UpdateAllBypassed();             // AND over all eleven bands
    QString GetLevelText() const;        // " %dLevel", " OFF " for level 0

    // --- Copy, block -------------------------------------------------------
    // Every value, the name and the bands of other: the table's full copy
    // (index, colours and flags stay).
    void CopyFrom(const MicInput& other);
    // The whole block, every member field of the table; the crossovers
    // through the user setters, ending with flag 0 and sent = frequency;
    // muted = (gain == 0).
    void UnpackBlock(const BYTE* block);

    // Name, level, on, polarity, mode byte, gain, delay, noise gate, the level
    // block, all bypassed, then the bands. A failed load changes nothing.
    bool Serialize(qx::Archive& ar);

private:
    friend struct MicRecord; // the record's table holds the members' fields

    std::span<BYTE> Block() const override;
    void StoreName(const QString& name);

    BYTE m_byName[kNameSize] = {};
    int m_nMicLevel = 0;
    int m_nModeByte = 1;
    COLORREF m_crPen = 0;
};
