#pragma once
// What the microphone input and the music inputs share: on/off, polarity,
// delay, gain (muted while 0), noise gate, the level block, an equaliser with
// high-pass and low-pass, the change flags of the main, name, noise gate and
// level items, and the packers of those items.
//
// Each input keeps its values in a block of the current preset image made of
// 8-byte items (an item write for item k carries bytes 8k..8k+7): the band
// records first, then the main, crossover, noise gate, level and name items.
// InputLayout tells which items they are; the record's table
// (model/MusicRecord.h, model/MicRecord.h) places every field in them, and
// the packers, the loader and the copy walk it.
//
// Setters write their value and stamp their item's flag under the model lock;
// so do the packers and the loaders.
#include "model/ChannelParts.h"
#include "model/Equaliser.h"
#include "model/PresetImage.h"
#include "model/RecordField.h"
#include "model/SharedGlobals.h"
#include "model/wire/SendData.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>
#include <memory>
#include <span>

class InputChannel;

struct InputLayout
{
    RecordTable<InputChannel> (*fields)(); // the record's table
    int bandCount;       // EQ bands, in items 0..bandCount-1
    int mainItem;
    int crossoverItem;
    int noiseGateItem;
    int levelItem;
    int nameItem;
    int frameClass;      // of the item and block writes
    const char* channel; // the input's kind in log lines
    int defaultGain;
    bool level16;        // SetLevel keeps the level as a signed 16-bit value
};

class InputChannel : public ChannelCurve
{
public:
    explicit InputChannel(const InputLayout& layout);
    virtual ~InputChannel();
    InputChannel(const InputChannel&) = delete;
    InputChannel& operator=(const InputChannel&) = delete;

    int GetIndex() const { return m_nIndex; }

    // --- Setters (each stamps its item's flag) -----------------------------
    void SetOn(int on);                  // main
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
    // 1 when the high-pass or the low-pass is pending.
    int IsCrossoverChanged() const;

    // --- Getters -----------------------------------------------------------
    virtual QString GetName() const = 0;
    int GetGain() const;                 // 0 while muted
    int IsMuted() const { return m_bMuted; }
    int GetOn() const { return m_nOn; }
    int GetPolarity() const { return m_nPolarity; }
    int GetDelay() const { return m_nDelay; }
    int GetNoiseGate() const { return m_nNoiseGate; }
    int GetLevel() const { return m_nLevel; }
    int GetLevelByte2() const { return m_nLevel2; }
    int GetLevelByte3() const { return m_nLevel3; }
    Equaliser& GetEQ() { return m_EQ; }
    const Equaliser& GetEQ() const { return m_EQ; }
    // Band i, 0..bandCount + 1 (then the high-pass and the low-pass); another
    // index is a programming error: asserted, and nullptr.
    Filter* GetBand(int i) const { return m_EQ.GetAt(i); }
    Filter* GetHPF() const { return m_EQ.GetHPF(); }
    Filter* GetLPF() const { return m_EQ.GetLPF(); }

    // --- Bypass ------------------------------------------------------------
    void BypassAllBands(int flag);       // the EQ bands, not the crossovers
    int GetAllBypassed() const { return m_bAllBypassed; }

    // --- Curve -------------------------------------------------------------
    void SetPlotRect(const CRect& rect);
    virtual void RecalcCurve();

    // --- Texts -------------------------------------------------------------
    QString GetGainText() const;         // "%d" of gain - 80, then "dB"
    QString GetOnText() const;
    QString GetNoiseGateText() const;
    QString GetPolarityText() const;
    QString GetDelayText() const;
    QString GetLevelBlockText() const;

    // --- Block and packets -------------------------------------------------
    // Each writes its item into the input's block of the current image and,
    // with a nonzero flag, returns its item write (null for flag 0).
    std::unique_ptr<SendData> PackMain(int flag);
    // The main item going out now with the on flag given: the flag stored,
    // the item's change flag cleared (this write carries it, not the
    // scheduler), and the write returned.
    std::unique_ptr<SendData> PackMainWithOn(int on);
    std::unique_ptr<SendData> PackCrossover(int flag);
    std::unique_ptr<SendData> PackNoiseGate(int flag);
    std::unique_ptr<SendData> PackLevel(int flag);
    // Band i's record into item i; always returns the write of `item`.
    std::unique_ptr<SendData> BuildBandPacket(int i, int item);
    // Bands, name (a name that does not fit leaves its item and is logged)
    // and every item, without packets.
    void PackAll();
    // PackAll, then the block write of the whole block with byte 6 = preset.
    std::unique_ptr<SendData> PackAllBlock(int preset = 0);

protected:
    friend struct MusicRecord; // the records' tables hold the members' fields
    friend struct MicRecord;

    static constexpr int kNameFieldSize = PresetImage::kSlotSize;

    // The input's block in the current image.
    virtual std::span<BYTE> Block() const = 0;

    std::unique_ptr<SendData> ItemWrite(int flag, int item) const;
    void StampMain();
    // The member fields of `item` into the block.
    void PackItem(int item);
    // Every field of other that the table's full copy takes (the input's own
    // ones too), and its mute.
    void CopyChannel(const InputChannel& other);
    // Every member field from a block, in the table's order; muted = (gain == 0).
    void UnpackChannel(const BYTE* block);

    const InputLayout m_layout;
    Equaliser m_EQ;
    int m_nOn = 1;
    int m_nPolarity = 0;
    int m_nDelay = 0;
    int m_nGain;
    int m_bMuted = 0;
    int m_nNoiseGate = 40;
    int m_nLevel = 500;
    int m_nLevel2 = 0;
    int m_nLevel3 = 0;
    int m_nIndex = 0;
    int m_nMainChanged = 0;
    int m_nNameChanged = 0;
    int m_nNoiseGateChanged = 0;
    int m_nLevelChanged = 0;
    int m_bAllBypassed = 0;
};
