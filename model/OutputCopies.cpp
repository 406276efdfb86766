/*
 * Copies one output's settings into another, or puts equalizer bands back to fixed frequencies.
 * CopyOutputSettings and ResetOutputBands do the work for one output; the role-aware copy and the
 * group reset build on them. Each checks its indices before it touches the model, so a false or
 * empty result means nothing was changed.
 */
#include "model/OutputCopies.h"

#include "model/CurveTables.h"
#include "model/DeviceData.h"
#include "model/ModelLock.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"

#include <iterator>

namespace {

constexpr int kTweeterMinHz = 1000;
constexpr int kOpenLowPassHz = 20000;
constexpr int kSlopeSteepest = 6; // 48 dB/oct

bool IsOutputIndex(int i) { return i >= 0 && i < kOutputCount; }

} // namespace

bool CopyOutputSettings(DeviceData& data, int from, int to)
{
    if (!IsOutputIndex(from) || !IsOutputIndex(to))
        return false;
    ModelLock lock;
    data.GetOutput(to)->CopySettings(*data.GetOutput(from));
    return true;
}

bool CopyOutputSettingsForRole(DeviceData& data, int from, int to)
{
    // Held here although the nested copy takes the lock again: otherwise a reader could see the
    // copied high-pass before the tweeter limit is applied.
    ModelLock lock;
    if (!CopyOutputSettings(data, from, to))
        return false;
    OutputChannel& target = *data.GetOutput(to);
    if (IsTweeterRole(target.GetRole())) {
        CrossoverRecord crossover = target.GetCrossover();
        if (crossover.hpFreq < kTweeterMinHz) {
            crossover.hpFreq = kTweeterMinHz;
            // A copied 80 Hz high-pass with an 800 Hz low-pass becomes 1000 and 20000; with a 3000
            // Hz low-pass only the high-pass changes.
            if (crossover.lpFreq < kTweeterMinHz)
                crossover.lpFreq = kOpenLowPassHz;
        }
        if (crossover.hpSlope == Filter::kSlopeOff)
            crossover.hpSlope = kSlopeSteepest;
        target.SetCrossover(crossover);
    }
    return true;
}

bool ResetOutputBands(DeviceData& data, int output)
{
    if (!IsOutputIndex(output))
        return false;
    ModelLock lock;
    OutputChannel& out = *data.GetOutput(output);
    for (int i = 0; i < OutputChannel::kEqBandCount; ++i)
        out.GetBand(i)->Reset(g_nIsoFreqs[i]);
    return true;
}

std::vector<int> ResetGroupBands(DeviceData& data, int output)
{
    if (!IsOutputIndex(output))
        return {};
    ModelLock lock;
    std::vector<int> outputs{output};
    for (const int other : OtherGroupMembers(output))
        outputs.push_back(other);
    for (const int i : outputs)
        ResetOutputBands(data, i);
    return outputs;
}

bool ResetInputBands(DeviceData& data, int input)
{
    if (input < 0 || input >= PresetImage::kInputCount)
        return false;
    ModelLock lock;
    MusicInput& music = *data.GetMusic(input);
    constexpr int kLowBands = int(std::size(g_nFreq15));
    // The second table is indexed by the band number too: its entries below kLowBands are skipped,
    // not shifted down.
    for (int i = 0; i < music.GetBandCount(); ++i)
        music.GetBand(i)->Reset(i < kLowBands ? g_nFreq15[i] : g_nIsoFreqs[i]);
    return true;
}
