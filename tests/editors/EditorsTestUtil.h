#pragma once
// Shared pieces of the editor tests: a model built as start-up builds it
// (with the change mark at 0), the output groups set through the output
// records, and the controls' input helpers.
#include "controls/ControlsTestUtil.h"

#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputGroups.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/ScreenState.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/SendFrame.h"
#include "model/OutputRecord.h"

#include <initializer_list>
#include <memory>

namespace qxtest {

// A fresh model, built while the change mark is 0; the mark is then set to
// `mark`. Frame mode 1, English, no curves shown.
inline std::unique_ptr<DeviceData> MakeModel(int mark = 1)
{
    g_nChangeMark = 0;
    g_nFrameMode = 1;
    g_bChinese = 0;
    for (int& shown : g_bCurveShown)
        shown = 0;
    auto data = std::make_unique<DeviceData>();
    g_nChangeMark = mark;
    return data;
}

// Puts the given outputs into group `group` (byte 287 of their records)
// and rebuilds the group table.
inline void LinkOutputs(DeviceData& data, int group, std::initializer_list<int> outputs)
{
    for (int j : outputs)
        OutputRecord::Bytes(g_OutImage[j], OutputRecord::kGroup)[0] = BYTE(group);
    data.RebuildGroupTable();
}

inline void SetEqMode(DeviceData& data, int output, int mode)
{
    const int mark = g_nChangeMark;
    g_nChangeMark = 0; // a test's set-up is no edit
    data.GetOutput(output)->SetEqMode(mode);
    g_nChangeMark = mark;
}

} // namespace qxtest
