/*
 * Creates the fixed set of channels and moves their state between the objects, a preset image and
 * an archive. Each array fills itself in its constructor, then finds its channel's record in an
 * image by offset and index. Loading and packing hold ModelLock over the whole pass, and the
 * callees lock again, so the lock has to be reentrant. The group table keeps plain pointers to the
 * outputs, so it is filled once they exist and cleared before they go.
 */
#include "model/DeviceData.h"

#include "model/ModelLock.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Archive.h"

#include <array>

// ---------------------------------------------------------------------------
// Routes

void MicArray::CreateInputs()
{
    MicInput* mic = Add();
    mic->SetName(QStringLiteral("Mic 1"));
    mic->SetColor(RGB(255, 128, 51));
    mic->SetIndex(0);
    mic->InitEQ(8, 10);
}

// The address does not depend on i: the image is read at one microphone block, so a second element
// would load the same bytes.
void MicArray::UnpackAt(int i, const PresetImage& image)
{
    if (MicInput* mic = GetAt(i))
        mic->UnpackBlock(image.bytes + PresetImage::kMicOffset);
}

void MicArray::ClearChanges(int value)
{
    for (auto& mic : m_items)
        mic->SetChanged(value);
}

void MusicArray::CreateInputs()
{
    for (int i = 0; i < PresetImage::kInputCount; ++i) {
        MusicInput* music = Add();
        music->SetName(QStringLiteral("Music %1").arg(i + 1));
        music->SetIndex(i);
        music->InitEQ(30, 32, 20000);
        if (i == 0)
            music->SetGain(450);
    }
}

// Record i starts i whole records past the first, so input 2 reads from kInputOffset + 2 *
// kInputSize. For a bad index GetAt yields null when asserts are off, and the image is not read.
void MusicArray::UnpackAt(int i, const PresetImage& image)
{
    if (MusicInput* music = GetAt(i))
        music->UnpackRecord(image.bytes + PresetImage::kInputOffset + PresetImage::kInputSize * i);
}

void MusicArray::ClearChanges(int value)
{
    for (auto& music : m_items)
        music->SetChanged(value);
}

void OutputArray::CreateOutputs()
{
    // Row order is the output index and so the record position in the image; moving a row would
    // give its name and colour to another record.
    static const struct {
        const char* name;
        COLORREF pen;
        int hpfDragMode;
    } kOutputs[PresetImage::kOutputCount] = {
        {"FL", RGB(255, 0, 0), 10},       {"FR", RGB(0, 192, 0), 10},   {"SL", RGB(128, 128, 192), 9},
        {"SR", RGB(255, 64, 255), 10},    {"Center", RGB(0, 192, 192), 10}, {"ULF", RGB(192, 168, 0), 9},
        {nullptr, RGB(125, 128, 0), 9},   {nullptr, RGB(0, 0, 255), 9},
    };
    for (int j = 0; j < PresetImage::kOutputCount; ++j) {
        OutputChannel* out = Add();
        out->SetColor(kOutputs[j].pen);
        // The last two rows have no name, so SetName is skipped and those outputs keep the name
        // they were constructed with.
        if (kOutputs[j].name)
            out->SetName(QString::fromLatin1(kOutputs[j].name));
        out->InitEQ(kOutputs[j].hpfDragMode);
        out->SetIndex(j);
    }
}

void OutputArray::UnpackAt(int i, const PresetImage& image)
{
    if (OutputChannel* out = GetAt(i))
        out->UnpackRecord(image.bytes + PresetImage::kOutputOffset + PresetImage::kOutputSize * i);
}

void OutputArray::ClearChanges(int value)
{
    for (auto& out : m_items)
        out->SetAllChanged(value);
}

// ---------------------------------------------------------------------------
// DeviceData

DeviceData::DeviceData()
{
    // The member arrays are complete before this body runs, so the output pointers already exist.
    RebuildGroupTable();
}

DeviceData::~DeviceData()
{
    ModelLock lock;
    // This body runs before the members are destroyed, so the outputs can still be compared.
    // Entries pointing at another DeviceData's outputs stay.
    for (OutputChannel*& out : g_GroupTable.out) {
        for (int j = 0; j < m_outputArray.GetSize(); ++j) {
            if (out == m_outputArray.GetAt(j))
                out = nullptr;
        }
    }
}

void DeviceData::RebuildGroupTable()
{
    std::array<OutputChannel*, kOutputCount> outputs{};
    for (int j = 0; j < kOutputCount; ++j)
        outputs[std::size_t(j)] = m_outputArray.GetAt(j);
    BuildGroupTable(outputs);
}

void DeviceData::ApplyMappedRole(int output)
{
    // Checked ahead of both lookups, because GetOutput would return null for such an index and its
    // result is dereferenced at once.
    if (output < 0 || output >= kOutputCount)
        return;
    ModelLock lock;
    GetOutput(output)->SetRole(g_byOutputRole[std::size_t(output)]);
}

// The channels get 0 whatever is passed: ClearChanges(1) clears them and leaves only system item 5
// pending.
void DeviceData::ClearChanges(int value)
{
    {
        ModelLock lock;
        m_Effect.SetChanged(0);
        m_micArray.ClearChanges(0);
        m_musicArray.ClearChanges(0);
        m_outputArray.ClearChanges(0);
    }
    g_bSysItem5Pending = value;
    g_bSysItem2Pending = 0;
}

void DeviceData::ClearChangesForConnect()
{
    ClearChanges(0);
    ClearChangeSent();
    g_bPresetNamePending = 0;
}

void DeviceData::LayoutOutputCurves(const CRect& rect)
{
    for (int j = 0; j < m_outputArray.GetSize(); ++j)
        m_outputArray.GetAt(j)->SetPlotRect(rect);
}

void DeviceData::LayoutMusicCurves(const CRect& rect)
{
    for (int i = 0; i < m_musicArray.GetSize(); ++i)
        m_musicArray.GetAt(i)->SetPlotRect(rect);
}

void DeviceData::UnpackImage(const PresetImage& image, int mode)
{
    ModelLock lock;
    if (mode == 0 || mode == 6)
        m_Effect.UnpackBlock(image.bytes + PresetImage::kEffectOffset);
    for (int i = 0; i < m_micArray.GetSize(); ++i)
        m_micArray.UnpackAt(i, image);
    for (int i = 0; i < m_musicArray.GetSize(); ++i)
        m_musicArray.UnpackAt(i, image);
    for (int j = 0; j < m_outputArray.GetSize(); ++j)
        m_outputArray.UnpackAt(j, image);
}

void DeviceData::PackImage()
{
    // Held across all channels, so another thread that takes the lock does not meet a half-packed
    // image.
    ModelLock lock;
    m_Effect.PackBlock();
    for (int i = 0; i < m_micArray.GetSize(); ++i)
        m_micArray.GetAt(i)->PackAll();
    for (int i = 0; i < m_musicArray.GetSize(); ++i)
        m_musicArray.GetAt(i)->PackAll();
    for (int j = 0; j < m_outputArray.GetSize(); ++j)
        m_outputArray.GetAt(j)->PackAll();
}

void DeviceData::GetCrossoverTable()
{
    for (int j = 0; j < m_outputArray.GetSize() && j < kOutputCount; ++j)
        m_outputArray.GetAt(j)->GetCrossover().ToBytes(g_CrossoverTable[j]);
}

// The first failure stops the chain. The archive holds no channel counts, so this order and the
// number of channels are themselves the format.
bool DeviceData::Serialize(qx::Archive& ar)
{
    return m_Effect.Serialize(ar) && m_micArray.Serialize(ar) && m_musicArray.Serialize(ar) &&
           m_outputArray.Serialize(ar);
}
