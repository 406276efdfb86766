#pragma once
// The whole device as the document holds it: the effect, the microphone
// input, the six music inputs and the eight outputs, each kept in a route
// that owns its channel objects, and the name of the current preset. It packs
// the whole device into the current preset image and loads it back, clears
// every change flag at once and lays out the channels' curves.
#include "model/EffectBlock.h"
#include "model/OutputChannel.h"
#include "model/MicInput.h"
#include "model/MusicInput.h"
#include "model/PresetImage.h"
#include "platform/Geometry.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace qx {
class Archive;
}

// An owning array of channel objects.
template <typename Channel>
class ChannelArray
{
public:
    ChannelArray() = default;
    virtual ~ChannelArray() { DeleteAll(); }
    ChannelArray(const ChannelArray&) = delete;
    ChannelArray& operator=(const ChannelArray&) = delete;

    int GetSize() const { return int(m_items.size()); }
    // Element i; another index is a programming error: asserted, and nullptr.
    Channel* GetAt(int i) const
    {
        Q_ASSERT(i >= 0 && i < GetSize());
        return i >= 0 && i < GetSize() ? m_items[std::size_t(i)].get() : nullptr;
    }
    void DeleteAll() { m_items.clear(); }
    // Every element in order, without a count.
    bool Serialize(qx::Archive& ar)
    {
        for (auto& item : m_items) {
            if (!item->Serialize(ar))
                return false;
        }
        return true;
    }

protected:
    Channel* Add()
    {
        m_items.push_back(std::make_unique<Channel>());
        return m_items.back().get();
    }

    std::vector<std::unique_ptr<Channel>> m_items;
};

class MicArray : public ChannelArray<MicInput>
{
public:
    MicArray() { CreateInputs(); }
    // "Mic 1", its colours, index 0 and its equaliser.
    void CreateInputs();
    void UnpackAt(int i, const PresetImage& image);
    void ClearChanges(int value);
};

class MusicArray : public ChannelArray<MusicInput>
{
public:
    MusicArray() { CreateInputs(); }
    // "Music 1".."Music 6" with indexes 0..5, curve colours and equalisers;
    // "Music 1" at gain 450.
    void CreateInputs();
    void UnpackAt(int i, const PresetImage& image);
    void ClearChanges(int value);
};

class OutputArray : public ChannelArray<OutputChannel>
{
public:
    OutputArray() { CreateOutputs(); }
    // The eight outputs with their names, colours, high-pass drag modes and
    // indexes; every role 0.
    void CreateOutputs();
    void UnpackAt(int i, const PresetImage& image);
    void ClearChanges(int value);
};

class DeviceData
{
public:
    // Builds every channel with its defaults, then the group table from the
    // group bytes of the current image's output records.
    DeviceData();
    // Also takes its outputs out of the group table.
    virtual ~DeviceData();
    DeviceData(const DeviceData&) = delete;
    DeviceData& operator=(const DeviceData&) = delete;

    OutputChannel* GetOutput(int i) const { return m_outputArray.GetAt(i); }   // 0..7
    MusicInput* GetMusic(int i) const { return m_musicArray.GetAt(i); } // 0..5
    MicInput* GetMic(int i) const { return m_micArray.GetAt(i); }       // 0
    EffectBlock* GetEffect() { return &m_Effect; }
    const EffectBlock* GetEffect() const { return &m_Effect; }

    MicArray& GetMicArray() { return m_micArray; }
    MusicArray& GetMusicArray() { return m_musicArray; }
    OutputArray& GetOutputArray() { return m_outputArray; }

    // The name of the current preset (the change scheduler keeps it).
    const QString& GetDeviceName() const { return m_strDeviceName; }
    void SetDeviceName(const QString& name) { m_strDeviceName = name; }

    // Every change flag of every channel = 0 (the output names' flags are
    // kept), nothing left lagging; then g_bSysItem5Pending = value and
    // g_bSysItem2Pending = 0.
    void ClearChanges(int value);
    // A link opens: nothing recorded before may go to a device not yet
    // identified. ClearChanges (0), no block counts as sent, no preset name
    // waits.
    void ClearChangesForConnect();

    void LayoutOutputCurves(const CRect& rect);
    void LayoutOutputCurves(int left, int top, int right, int bottom)
    {
        LayoutOutputCurves(CRect(left, top, right, bottom));
    }
    void LayoutMusicCurves(const CRect& rect);

    // Loads the device from an image: the effect only for mode 0 or 6, the
    // microphone, the music inputs and the outputs always. No change flag is
    // raised; the group table and the output map are not rebuilt.
    void UnpackImage(const PresetImage& image, int mode);
    // Packs every channel into g_CurPresetImage; the preset name and the link
    // groups stay. No packet.
    void PackImage();

    // Each output's crossover (current frequencies) into g_CrossoverTable.
    void GetCrossoverTable();

    // g_GroupTable from the group bytes and the eight outputs.
    void RebuildGroupTable();

    // Output `output` (0..7) takes its role from the output map
    // (g_byOutputRole) with that role's crossover presets (OutputChannel::
    // SetRole); another index changes nothing.
    void ApplyMappedRole(int output);

    // The change scheduler (model/ChangeScheduler.cpp): the packet of the
    // next changed block, or the status poll when nothing is pending.
    std::unique_ptr<SendData> NextChangedPacket();

    // The effect, the microphone, the music inputs and the outputs in order.
    bool Serialize(qx::Archive& ar);

private:
    EffectBlock m_Effect;
    MicArray m_micArray;
    MusicArray m_musicArray;
    OutputArray m_outputArray;
    QString m_strDeviceName;
};
