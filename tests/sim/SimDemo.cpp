#include "sim/SimDemo.h"

#include "model/ChangeMark.h"
#include "model/ChannelParts.h"
#include "model/CurveTables.h"
#include "model/Filter.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/state/ModelState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace qxsim {

namespace {

// The output map: 0/1 FL/FR tweeter, 2/3 FL/FR midrange, 4/5 FL/FR woofer,
// 6/7 left and right subwoofer.
constexpr std::array<BYTE, 8> kOutputMap = {1, 7, 2, 8, 3, 9, 22, 23};

// What a crossover of each speaker does, by the outputs' roles above.
enum Speaker { Tweeter, Midrange, Woofer, Sub };
constexpr Speaker kSpeakerOf[8] = {Tweeter, Tweeter, Midrange, Midrange, Woofer, Woofer, Sub, Sub};

// One tuning. Levels in steps (600 = 0 dB), delays in 1/48 ms steps,
// crossover points in Hz per speaker (high-pass, low-pass), and the EQ curve:
// a low shelf, a presence bump and an air shelf in dB, a dip at `dipHz`, and
// the bands' width step.
struct Tuning {
    int levels[8];
    int delays[8];
    int crossover[4][2];
    double bass, presence, air, dip;
    int dipHz;
    int width;
};

// Left-hand drive cars: the left speakers are the nearer ones and wait for
// the right ones; the subwoofers in the boot are the farthest.
constexpr Tuning kTunings[SimDevice::kStoredCount] = {
    // 1: a gentle all-round tuning.
    {{560, 560, 580, 580, 540, 540, 600, 600}, {58, 0, 82, 24, 110, 52, 0, 0},
     {{2500, 20000}, {400, 3150}, {63, 400}, {25, 80}}, 1.5, 1.0, 0.5, -2.0, 250, 28},
    // 2: warm, for long drives: more bass, softer top.
    {{540, 540, 570, 570, 560, 560, 590, 590}, {62, 0, 88, 20, 118, 48, 0, 0},
     {{3150, 20000}, {315, 3150}, {50, 315}, {25, 63}}, 3.5, -1.0, -2.5, -1.5, 400, 32},
    // 3: bright and detailed.
    {{580, 580, 560, 560, 530, 530, 560, 560}, {54, 0, 76, 22, 104, 50, 0, 0},
     {{2000, 20000}, {500, 2000}, {80, 500}, {31, 100}}, -1.0, 2.5, 3.0, -2.5, 200, 26},
    // 4: loudness, for low volumes: lifted at both ends.
    {{560, 560, 550, 550, 550, 550, 600, 600}, {60, 0, 84, 26, 112, 56, 0, 0},
     {{2500, 20000}, {400, 2500}, {63, 400}, {25, 80}}, 4.0, -2.0, 3.5, -1.0, 1000, 34},
    // 5: voices forward, for talk radio and podcasts.
    {{550, 550, 590, 590, 540, 540, 560, 560}, {56, 0, 80, 18, 108, 46, 0, 0},
     {{4000, 20000}, {250, 4000}, {50, 250}, {31, 63}}, -2.0, 4.0, -1.0, -3.0, 125, 36},
    // 6: competition flat: small corrections only, a high subwoofer cut.
    {{570, 570, 570, 570, 570, 570, 580, 580}, {64, 0, 90, 28, 120, 58, 0, 0},
     {{3150, 20000}, {315, 2500}, {40, 315}, {28, 125}}, 0.5, 0.5, 1.0, -4.0, 160, 24},
};

// The curve's gain in dB at frequency f.
double CurveDb(const Tuning& t, double f, int output)
{
    const double octave = std::log2(f / 1000.0);
    const double shelfLow = t.bass / (1 + std::exp(3 * (octave + 2.3)));   // below ~200 Hz
    const double shelfHigh = t.air / (1 + std::exp(-3 * (octave - 3.0))); // above ~8 kHz
    const double bump = t.presence * std::exp(-std::pow(octave - 1.5, 2)); // around 3 kHz
    const double dip = t.dip * std::exp(-4 * std::pow(std::log2(f / t.dipHz), 2));
    // The right side a touch different, as a measured car is.
    const double side = (output % 2) ? 0.5 * std::sin(1.7 * octave) : 0;
    return shelfLow + shelfHigh + bump + dip + side;
}

// Band gain steps: 0..400, 0.1 dB each, 200 = 0 dB.
int GainStep(double dB)
{
    return std::clamp(200 + int(std::lround(dB * 10)), 0, 400);
}

CrossoverRecord CrossoverOf(Speaker speaker, const int (&points)[2])
{
    CrossoverRecord r;
    r.hpFreq = WORD(points[0]);
    r.lpFreq = WORD(points[1]);
    // The filter classes and slopes of the roles' own crossover presets:
    // the front speakers' and the subwoofers' differ.
    const bool sub = speaker == Sub;
    r.hpClass = r.lpClass = sub ? 0 : 1;
    r.hpSlope = r.lpSlope = sub ? 2 : 6;
    return r;
}

PresetImage BuildTuning(const Tuning& t, int number)
{
    const PresetImage saved = g_CurPresetImage;
    {
        DeviceData model;
        for (int j = 0; j < kOutputCount; ++j) {
            OutputChannel* out = model.GetOutput(j);
            out->SetOn(1);
            out->SetGain(t.levels[j]);
            out->SetDelay(t.delays[j]);
            out->SetRoleOnly(kOutputMap[std::size_t(j)]);
            const Speaker speaker = kSpeakerOf[j];
            out->SetCrossover(CrossoverOf(speaker, t.crossover[speaker]));
            for (int i = 0; i < 31; ++i) {
                Filter* band = out->GetBand(i);
                band->SetFreq(g_nIsoFreqs[i], 0);
                band->SetBandwidth(t.width);
                band->SetGain(GainStep(CurveDb(t, g_nIsoFreqs[i], j)));
            }
        }
        model.PackImage();
    }
    PresetImage image = g_CurPresetImage;
    g_CurPresetImage = saved;
    std::memset(image.bytes + PresetImage::kNameOffset, 0, PresetImage::kNameSize);
    const std::string name = "Demo " + std::to_string(number);
    std::memcpy(image.bytes + PresetImage::kNameOffset, name.data(), name.size());
    return image;
}

} // namespace

DemoDevice BuildDemoDevice()
{
    const int mark = g_nChangeMark;
    g_nChangeMark = 0;
    DemoDevice demo;
    for (int p = 0; p < SimDevice::kStoredCount; ++p)
        demo.stored[std::size_t(p)] = BuildTuning(kTunings[p], p + 1);
    demo.outputMap = kOutputMap;
    g_nChangeMark = mark;
    return demo;
}

void InstallDemoDevice(SimDevice& sim, const DemoDevice& demo)
{
    sim.stored = demo.stored;
    sim.current = demo.stored[0];
    sim.item6 = demo.outputMap;
    sim.item52 = 1;
}

} // namespace qxsim
