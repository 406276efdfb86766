#pragma once
// The inputs the preset-file fuzzer starts from, with the outcome each must
// have: files in the original layout that load, and the failure cases that
// must fail with the model unchanged. Input byte 0 picks the load (even: the
// single-preset file, odd: the all-presets file); the rest is the file.
// Built by the independent fixture writer. The model tests replay them.
#include "harness/PresetFileFixture.h"

#include <QByteArray>
#include <cstring>
#include <vector>

namespace presetseeds {

struct Seed {
    const char* name;
    QByteArray input;
    bool loads;
};

inline QByteArray Single(const QByteArray& file) { return QByteArray(1, char(0)) + file; }
inline QByteArray All(const QByteArray& file) { return QByteArray(1, char(1)) + file; }

// base: the model's own image at start-up; system: the system bytes then.
inline std::vector<Seed> Seeds(const QByteArray& base, const BYTE (&system)[24])
{
    using namespace qxfixture;
    const QByteArray road = RoadImage(base);
    QByteArray hostile = road;
    PutU16(hostile, OutputRecordAt(1) + kOutGain, 0xFFFF);
    hostile[OutputRecordAt(4) + kOutRole] = char(200);
    hostile[OutputRecordAt(6) + kOutGroup] = char(9);

    const std::array<QByteArray, 6> stored = NamedStored(base);
    const QByteArray single = SingleFile(road);
    const QByteArray all = AllFile(stored, road, Tail(system));
    QByteArray allModes = all;
    allModes[kAllModeAt] = 1;
    allModes[kAllModeAgainAt] = 2;
    allModes[kAllSourceAt] = char(255);
    QByteArray allHostile = AllFile(stored, hostile, Tail(system));
    PutU16(allHostile, kAllMasterAt, 0xFFFB);
    allHostile[kAllModeAt] = allHostile[kAllModeAgainAt] = char(250);
    allHostile[kAllSourceAt] = char(77);
    for (int j = 0; j < 8; ++j)
        allHostile[kAllTailAt + 15 + j] = char(j % 2 ? 1 : 250);

    const auto withSignature = [&](const char* signature) {
        return QByteArray(1, char(std::strlen(signature))) + QByteArray(signature) + all.mid(19);
    };
    QByteArray wide = QByteArray::fromHex("FFFEFF0F");
    for (char c : QByteArray("VLX-Q3_File_1.0"))
        wide.append(c).append(char(0));
    wide += road;
    const QByteArray forged = QByteArray::fromHex("FFFFFFFFFFFFFF") + QByteArray(40, 'x');

    return {
        {"single preset", Single(single), true},
        {"single preset with trailing bytes", Single(single + QByteArray(100, char(0x5A))), true},
        {"single preset, word-length signature", Single(SingleFile(road, Length::Word)), true},
        {"single preset, values out of range", Single(SingleFile(hostile)), true},
        {"all presets", All(all), true},
        {"all presets, two input modes and source off", All(allModes), true},
        {"all presets, word-length signature", All(AllFile(stored, road, Tail(system), Length::Word)), true},
        {"all presets, values out of range", All(allHostile), true},
        {"single-preset file to the all-presets load", All(single), false},
        {"all-presets file to the single-preset load", Single(all), false},
        {"lower-case signature", All(withSignature("vlx-Q3_ALLFile_1.0")), false},
        {"other version", All(withSignature("VLX-Q3_ALLFile_1.1")), false},
        {"signature one character longer", All(withSignature("VLX-Q3_ALLFile_1.0 ")), false},
        {"empty single", Single({}), false},
        {"single of 16 bytes", Single(single.left(16)), false},
        {"single of 4407 bytes", Single(single.left(4407)), false},
        {"empty all", All({}), false},
        {"all of 19 bytes", All(all.left(19)), false},
        {"all of 26371 bytes", All(all.left(26371)), false},
        {"all of 30785 bytes", All(all.left(30785)), false},
        {"wide-character signature", Single(wide), false},
        {"wide-character signature, all", All(wide), false},
        {"forged length", Single(forged), false},
        {"forged length, all", All(forged), false},
    };
}

} // namespace presetseeds
