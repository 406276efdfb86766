// Fuzz target of the two PC preset file loads. Input byte 0 picks the load
// (even: single preset, odd: all presets); the rest is the file. Every input
// starts from the model's start-up state with g_bChangeSent set: the globals
// are reset for each input, and the channel objects are built anew after a
// load that went through (building them is costly; a failed load has left
// them as they were, which the invariant checks).
//
// Invariants, each an abort when broken:
// - a load that fails has changed nothing: the images, the system bytes, the
//   input mode, layout and sources, the role table, the link groups, the
//   change flag and the image the model packs are byte-identical;
// - a load that succeeds leaves a model whose file, written back, loads too.
#include "harness/PresetFileFixture.h"
#include "model/KTV_Data.h"
#include "model/ModelLifecycle.h"
#include "model/PresetFiles.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/wire/LinkGlobals.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<CKTV_Data> g_model;

CKTV_Data& StartModel()
{
    ResetGlobalData();
    ResetLinkGlobals();
    InitAllData();
    if (g_model)
        g_model->BuildLinkTable();
    else
        g_model = std::make_unique<CKTV_Data>();
    g_bChangeSent = 1;
    return *g_model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool all = data[0] & 1;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    CKTV_Data& model = StartModel();
    const qxfixture::ModelSnapshot before = qxfixture::TakeSnapshot(model);
    const auto load = [&](const QByteArray& bytes) {
        return all ? LoadAllPresetsFileBytes(model, bytes) : LoadPresetFileBytes(model, bytes);
    };
    if (!load(file)) {
        if (!(qxfixture::TakeSnapshot(model) == before))
            std::abort();
        return 0;
    }
    model.PackImage();
    const QByteArray back = all ? AllPresetsFileBytes(g_StoredPresets, g_CurPresetImage, g_SystemBytes)
                                : PresetFileBytes(g_CurPresetImage);
    if (back.size() != (all ? kAllPresetsFileSize : kPresetFileSize) || !load(back))
        std::abort();
    g_model.reset(); // the next input starts from fresh channels
    return 0;
}
