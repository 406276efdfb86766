#pragma once
// The effect block of a preset: a small equaliser of three bands with a
// high-pass and a low-pass crossover, two groups of effect settings (echo and
// reverb) and a name. No screen edits it and no exchange with the device
// carries it; it lives in the preset images and is shown in the parameter
// table and on the curve display. The block (152 bytes at image offset 32):
//
//   bytes     content
//     0..119  band record slots 0..14; slots 0..2 hold the three bands
//   120..127  crossover: high-pass Hz, class, slope; low-pass Hz, class, slope
//   128..135  group 1: balance, delay, level A, level B, -, -, value, -
//   136..143  group 2: time, level A, value, level B, level C, -, -, delay
//   144..151  name: up to 7 characters, NUL-padded
//
// Bytes marked - and slots 3..14 are kept as the image has them. As device
// items, the crossover, the two groups and the name are items 8, 9, 10 and 11.
#include "model/ChannelParts.h"
#include "model/Equaliser.h"
#include "model/SharedGlobals.h"
#include "model/wire/SendData.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>
#include <memory>

namespace qx {
class Archive;
}

class EffectBlock : public ChannelCurve
{
public:
    static constexpr int kEqBandCount = 3;
    // Device item numbers.
    static constexpr int kCrossoverId = 8;
    static constexpr int kGroup1Id = 9;
    static constexpr int kGroup2Id = 10;
    static constexpr int kNameId = 11;

    EffectBlock();
    virtual ~EffectBlock();
    EffectBlock(const EffectBlock&) = delete;
    EffectBlock& operator=(const EffectBlock&) = delete;

    // --- Block ---------------------------------------------------------------
    // Name (7 characters at most), the eleven group values, the crossover
    // (no change marks; sent = frequency) and bands 0..2.
    void UnpackBlock(const BYTE* block);
    // Name, group values, crossover (sent frequencies) and bands 0..2 into the
    // effect block of the current image. No packet.
    void PackBlock();

    // --- Packers of single items (with a nonzero flag they return the item
    // write of the item, null for flag 0) -----------------------------------
    std::unique_ptr<SendData> PackCrossover(int flag);
    std::unique_ptr<SendData> PackGroup1(int flag);
    std::unique_ptr<SendData> PackGroup2(int flag);
    std::unique_ptr<SendData> PackName(int flag);

    // --- Flags ---------------------------------------------------------------
    // The three flags = value, and every band's.
    void SetChanged(int value);
    int GetNameChanged() const;
    int GetGroup1Changed() const;
    int GetGroup2Changed() const;

    // --- Setters (group 1 / group 2 / name flag) -----------------------------
    void SetName(const QString& name);
    void SetEchoBalance(int v);     // 128
    void SetEchoDelay(int v);       // 129
    void SetEchoLevelA(int v);      // 130
    void SetEchoLevelB(int v);      // 131
    void SetEchoValue(int v);       // 134
    void SetReverbTime(int v);      // 136
    void SetReverbLevelA(int v);    // 137
    void SetReverbValue(int v);     // 138
    void SetReverbLevelB(int v);    // 139
    void SetReverbLevelC(int v);    // 140
    void SetReverbDelay(int v);     // 143

    // --- Getters ---------------------------------------------------------------
    QString GetName() const;
    int GetEchoBalance() const { return m_nEchoBalance; }
    int GetEchoDelay() const { return m_nEchoDelay; }
    int GetEchoLevelA() const { return m_nEchoLevelA; }
    int GetEchoLevelB() const { return m_nEchoLevelB; }
    int GetEchoValue() const { return m_nEchoValue; }
    int GetReverbTime() const { return m_nReverbTime; }
    int GetReverbLevelA() const { return m_nReverbLevelA; }
    int GetReverbValue() const { return m_nReverbValue; }
    int GetReverbLevelB() const { return m_nReverbLevelB; }
    int GetReverbLevelC() const { return m_nReverbLevelC; }
    int GetReverbDelay() const { return m_nReverbDelay; }
    int GetIndex() const { return m_nIndex; }
    Equaliser& GetEQ() { return m_EQ; }
    const Equaliser& GetEQ() const { return m_EQ; }
    // Band i, 0..4 (3 the high-pass, 4 the low-pass); another index is a
    // programming error: asserted, and nullptr.
    Filter* GetBand(int i) const { return m_EQ.GetAt(i); }
    int GetBandCount() const { return m_EQ.GetSize(); }
    Filter* GetHPF() const { return m_EQ.GetHPF(); }
    Filter* GetLPF() const { return m_EQ.GetLPF(); }
    COLORREF GetHandleColor() const { return m_crHandle; }
    int GetAllBypassed() const { return m_bAllBypassed; }

    // --- Curve -----------------------------------------------------------------
    void SetPlotRect(const CRect& rect);
    void UpdateCurve();

    // --- Texts for the parameter table -----------------------------------------
    QString GetEchoBalanceText() const;
    QString GetEchoDelayText() const;
    QString GetEchoLevelAText() const;
    QString GetEchoLevelBText() const;
    QString GetEchoValueText() const;
    QString GetReverbTimeText() const;
    QString GetReverbLevelAText() const;
    QString GetReverbValueText() const;
    QString GetReverbLevelBText() const;
    QString GetReverbDelayText() const;

    // Name, the group values, all bypassed, then the bands. A failed load
    // changes nothing.
    bool Serialize(qx::Archive& ar);

private:
    void SetGroupValue(int& field, int& flag, int value);
    void PackGroups(BYTE* block) const;
    std::unique_ptr<SendData> ItemWrite(int flag, int id, int offset) const;

    QString m_strName = QStringLiteral("Effect");
    int m_nNameId = kNameId;
    // Group 1.
    int m_nEchoBalance = 20;
    int m_nEchoDelay = 84;
    int m_nEchoLevelB = 68;
    int m_nEchoValue = 0;
    int m_nEchoLevelA = 50;
    int m_nGroup1Id = kGroup1Id;
    // Group 2.
    int m_nReverbLevelC = 50;
    int m_nReverbTime = 18;
    int m_nReverbLevelA = 50;
    int m_nReverbValue = 0;
    int m_nReverbLevelB = 40;
    int m_nReverbDelay = 0;
    int m_nGroup2Id = kGroup2Id;
    Equaliser m_EQ;
    int m_nIndex = 0;
    COLORREF m_crHandle = RGB(255, 0, 0);
    int m_bAllBypassed = 0;
    int m_nNameChanged = 0;
    int m_nGroup1Changed = 0;
    int m_nGroup2Changed = 0;
};
