#pragma once
// The whole device as the document holds it: the effect, the microphone
// input, the six music inputs and the eight outputs, each kept in a route
// that owns its channel objects, and the name of the current preset. It packs
// the whole device into the current preset image and loads it back, clears
// every change flag at once and lays out the channels' curves.
#include "model/Effect_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"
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
class CKTV_Route
{
public:
    CKTV_Route() = default;
    virtual ~CKTV_Route() { DeleteAll(); }
    CKTV_Route(const CKTV_Route&) = delete;
    CKTV_Route& operator=(const CKTV_Route&) = delete;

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

class CKTV_MicRoute : public CKTV_Route<CMIC_InData>
{
public:
    CKTV_MicRoute() { CreateInputs(); }
    // "Mic 1", its colours, index 0 and its equaliser.
    void CreateInputs();
    void UnpackAt(int i, const PresetImage& image);
    void ClearChanges(int value);
};

class CKTV_MusicRoute : public CKTV_Route<CMusic_InData>
{
public:
    CKTV_MusicRoute() { CreateInputs(); }
    // "Music 1".."Music 6" with indexes 0..5, curve colours and equalisers;
    // "Music 1" at gain 450.
    void CreateInputs();
    void UnpackAt(int i, const PresetImage& image);
    void ClearChanges(int value);
};

class CKTV_OutRoute : public CKTV_Route<CKTV_OutData>
{
public:
    CKTV_OutRoute() { CreateOutputs(); }
    // The eight outputs with their names, colours, high-pass drag modes and
    // indexes; every role 0.
    void CreateOutputs();
    void UnpackAt(int i, const PresetImage& image);
    void ClearChanges(int value);
};

class CKTV_Data
{
public:
    // Builds every channel with its defaults, then the link table from the
    // link-group bytes of the current image's output records.
    CKTV_Data();
    // Also takes its outputs out of the link table.
    virtual ~CKTV_Data();
    CKTV_Data(const CKTV_Data&) = delete;
    CKTV_Data& operator=(const CKTV_Data&) = delete;

    CKTV_OutData* GetOutput(int i) const { return m_OutRoute.GetAt(i); }   // 0..7
    CMusic_InData* GetMusic(int i) const { return m_MusicRoute.GetAt(i); } // 0..5
    CMIC_InData* GetMic(int i) const { return m_MicRoute.GetAt(i); }       // 0
    CEffect_Data* GetEffect() { return &m_Effect; }
    const CEffect_Data* GetEffect() const { return &m_Effect; }

    CKTV_MicRoute& GetMicRoute() { return m_MicRoute; }
    CKTV_MusicRoute& GetMusicRoute() { return m_MusicRoute; }
    CKTV_OutRoute& GetOutRoute() { return m_OutRoute; }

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
    // raised; the link table and the output map are not rebuilt.
    void UnpackImage(const PresetImage& image, int mode);
    // Packs every channel into g_CurPresetImage; the preset name and the link
    // groups stay. No packet.
    void PackImage();

    // Each output's crossover (current frequencies) into g_CrossoverTable.
    void GetCrossoverTable();

    // g_OutLinkTable from the link-group bytes and the eight outputs.
    void BuildLinkTable();

    // Output `output` (0..7) takes its role from the output map
    // (g_byOutputRole) with that role's crossover presets (CKTV_OutData::
    // SetRole); another index changes nothing.
    void ApplyMappedRole(int output);

    // The change scheduler (model/ChangeScheduler.cpp): the packet of the
    // next changed block, or the status poll when nothing is pending.
    std::unique_ptr<CSendData> NextChangedPacket();

    // The effect, the microphone, the music inputs and the outputs in order.
    bool Serialize(qx::Archive& ar);

private:
    CEffect_Data m_Effect;
    CKTV_MicRoute m_MicRoute;
    CKTV_MusicRoute m_MusicRoute;
    CKTV_OutRoute m_OutRoute;
    QString m_strDeviceName;
};
