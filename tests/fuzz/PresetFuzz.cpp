// Fuzz target of the two PC preset file loads. Input byte 0 picks the load
// (even: single preset, odd: all presets); the rest is the file. Every input
// starts from the model's start-up state with g_bChangeSent set: the globals
// are reset for each input, and the channel objects are built anew after a
// load that went through (building them is costly; a failed load has left
// them as they were, which the invariant checks).
//
// Invariants, each an abort when broken:
// - a load that fails has changed nothing: the images, the system bytes, the
//   input mode, layout and sources, the role table, the output groups, the
//   change flag and the image the model packs are byte-identical;
// - a load that succeeds leaves a model whose file, written back, loads too;
//   the responses of one channel's bands are then read, as the graphs read
//   them (the response of values from a file is computed
//   under the sanitizers; a load itself only marks it).
#include "harness/PresetFileFixture.h"
#include "model/DeviceData.h"
#include "model/ModelLifecycle.h"
#include "model/PresetFiles.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<DeviceData> g_model;

DeviceData& StartModel()
{
    ResetGlobalData();
    ResetLinkGlobals();
    InitAllData();
    if (g_model)
        g_model->RebuildGroupTable();
    else
        g_model = std::make_unique<DeviceData>();
    g_bChangeSent = 1;
    return *g_model;
}

// The response of every band of one channel, picked by pick, computed: the
// same band code runs for every channel, so a sample keeps the run fast.
double ReadResponses(DeviceData& model, std::size_t pick)
{
    std::vector<const Equaliser*> eqs;
    for (int j = 0; j < kOutputCount; ++j)
        eqs.push_back(&model.GetOutput(j)->GetEQ());
    for (int i = 0; i < model.GetMusicArray().GetSize(); ++i)
        eqs.push_back(&model.GetMusic(i)->GetEQ());
    for (int i = 0; i < model.GetMicArray().GetSize(); ++i)
        eqs.push_back(&model.GetMic(i)->GetEQ());
    eqs.push_back(&model.GetEffect()->GetEQ());
    const Equaliser& eq = *eqs[pick % eqs.size()];
    double sum = 0.0;
    for (int i = 0; i < eq.GetSize(); ++i)
        sum += eq.GetAt(i)->GetResponse()[std::size_t(i)];
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool all = data[0] & 1;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    DeviceData& model = StartModel();
    const qxfixture::ModelSnapshot before = qxfixture::TakeSnapshot(model);
    const auto load = [&](const QByteArray& bytes) {
        return all ? LoadAllPresetsFileBytes(model, bytes) : LoadPresetFileBytes(model, bytes);
    };
    if (!load(file)) {
        if (!(qxfixture::TakeSnapshot(model) == before))
            std::abort();
        return 0;
    }
    if (std::isnan(ReadResponses(model, size)))
        std::abort(); // every response value is kept finite
    model.PackImage();
    const QByteArray back = all ? AllPresetsFileBytes(g_StoredPresets, g_CurPresetImage, g_SystemBytes)
                                : PresetFileBytes(g_CurPresetImage);
    if (back.size() != (all ? kAllPresetsFileSize : kPresetFileSize) || !load(back))
        std::abort();
    g_model.reset(); // the next input starts from fresh channels
    return 0;
}
