#include "model/ModelLifecycle.h"

#include "model/ChangeMark.h"
#include "model/InputSources.h"
#include "model/MicRecord.h"
#include "model/MusicRecord.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/OutputRecord.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "model/StateRead.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/SendFrame.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Every mutable global of the model's files is given its load state here, by
// ResetModelGlobals(), not by an initialiser: one place resets them all, in
// one order.

namespace {

void ResetModelGlobals()
{
    g_CurPresetImage.Clear();
    for (auto& image : g_StoredPresets)
        image.Clear();
    std::memset(g_SystemBytes, 0, sizeof g_SystemBytes);
    std::memset(g_SysModeBlock, 0, sizeof g_SysModeBlock);
    g_byPresetSelect = 0;

    std::memset(g_byRoleTable, 0, sizeof g_byRoleTable);
    std::memset(g_byRoleStateSave, 0, sizeof g_byRoleStateSave);
    std::fill(std::begin(g_RolePairs), std::end(g_RolePairs), RolePair{});
    std::fill(std::begin(g_RolePairsLR), std::end(g_RolePairsLR), RolePair{});
    g_SpeakerGroups = {};
    g_OutputMarks = {};
    g_bMapRefreshPending = 0;

    g_GroupTable = {};
    ResetGroupGlobals();
    std::memset(g_CrossoverTable, 0, sizeof g_CrossoverTable);
    g_InputSources = {};

    g_byDeviceAddr = 1;
    g_nFrameMode = 1;
    std::memset(g_bySendHeader, 0, sizeof g_bySendHeader);

    g_strCustomName = QStringLiteral("Custom");
    g_strSentName.clear();
    g_strPresetDisplayName.clear();

    g_nChangeMark = 0;
    g_bSysItem5Pending = 0;
    g_bSysItem2Pending = 0;

    g_nCurPage = 0;
    g_nCurOutput = 0;
    g_nInputMode = 0;
    g_nInputLayout = 0;
    std::fill(std::begin(g_nPollValues), std::end(g_nPollValues), 0);
    std::fill(std::begin(g_nSysReadItems), std::end(g_nSysReadItems), 0);
    std::fill(std::begin(g_bShowCurve), std::end(g_bShowCurve), 0);
}

// The load state exists before anything else runs.
[[maybe_unused]] const bool s_loaded = (ResetModelGlobals(), true);

// `count` band records at the start of a block: the start-up band record
// (model/RecordField.h).
void WriteDefaultBands(std::span<BYTE> block, int count)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(block.data() + i * PresetImage::kBandRecordSize, kStartBandRecord, sizeof kStartBandRecord);
}

} // namespace

void ResetGlobalData()
{
    ResetModelGlobals();
    ResetSharedGlobals();
}

void InitAllData()
{
    // 1-3. Music input records, microphone block, output records: the
    // start-up bytes of their tables.
    for (int i = 0; i < PresetImage::kInputCount; ++i)
        MusicRecord::WriteStartBytes(g_CurPresetImage.Input(i));
    MicRecord::WriteStartBytes(g_CurPresetImage.Mic());
    for (int j = 0; j < PresetImage::kOutputCount; ++j)
        OutputRecord::WriteStartBytes(g_CurPresetImage.Output(j));
    // 4. Effect block: band records 0..7 and its unused bytes.
    {
        const auto rec = g_CurPresetImage.Effect();
        for (int b : {130, 132, 133, 135, 140, 141, 142})
            rec[b] = 0;
        WriteDefaultBands(rec, 8);
    }
    // 5. Stored preset names: fifteen blanks and a NUL.
    for (auto& image : g_StoredPresets) {
        const auto name = image.Name();
        std::fill(name.begin(), name.end() - 1, BYTE(' '));
        name.back() = 0;
    }
    // 6, 7. System items 64, 2 and 5 (master level 60).
    std::memset(g_SysModeBlock, 0, sizeof g_SysModeBlock);
    constexpr BYTE kItem2[8] = {0, 0, 3, 0, 255, 0, 0, 2};
    constexpr BYTE kItem5[8] = {60, 0, 0, 0, 0, 0, 1, 0};
    std::ranges::copy(kItem2, g_bySysItem2.begin());
    std::ranges::copy(kItem5, g_bySysItem5.begin());
    // 8. Screen state.
    g_nCurPage = 1;
    g_nCurOutput = 0;
    g_nInputMode = 0;
    g_nInputLayout = 0;
    // 9. Fixed send-frame header.
    constexpr BYTE kPreamble[4] = {0x71, 0x71, 0x71, 0xEE};
    std::memcpy(g_bySendHeader, kPreamble, sizeof kPreamble);
    // 10. Status poll values and the state-read list.
    std::fill(std::begin(g_nPollValues), std::end(g_nPollValues), 0);
    constexpr int kReadItems[6] = {0, 52, 2, 5, 6, 4};
    std::ranges::copy(kReadItems, g_nSysReadItems);
    // 11. Role table and default roles.
    ResetRoleStates();
    std::ranges::copy(kDefaultRoles, g_byOutputRole.begin());
    // 12. The start-up copy of the role table; the stored map.
    std::memcpy(g_byRoleStateSave, g_byRoleTable, sizeof g_byRoleStateSave);
    std::ranges::copy(g_byOutputRole, g_byOutputMap.begin());
    // 13. The speaker-group summary and the role states, from the roles.
    g_SpeakerGroups.Build();
    RefreshRoleStates();
    // 14. Left/right pair slots.
    for (auto& pair : g_RolePairsLR)
        pair.bUsed = 0;
    // 15. Group table; the output map is applied once after start.
    g_GroupTable.anyGrouped = 0;
    g_bMapRefreshPending = 1;
    // 16. The input-source table (the link states are the link's own,
    // link/LinkRuntime.h, and at their load state from the start).
    g_InputSources.Init();
    // 17. Response-graph curve flags.
    std::fill(std::begin(g_bShowCurve), std::end(g_bShowCurve), 0);
}
