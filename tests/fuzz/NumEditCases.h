#pragma once
// The settings, texts and checks shared by the numeric-edit fuzz target, its
// seed writer and the tests that replay the seeds.
//
// A fuzz input: byte 0 chooses the display type (0..40), byte 1 the setting,
// byte 2 holds flags (bit 0 Chinese, bit 1 the modified flag, bit 2 the text
// is Latin-1 rather than UTF-8), bytes 3..6 the position (little-endian,
// taken into the setting's range); the rest is the typed text.
#include "controls/numtypes/NumTypes.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace numcases {

using qx::numtypes::Parse;
using qx::numtypes::Settings;

// A setting and the display type it was made for (-1: a degenerate setting
// that no screen gives, run with every type).
struct Case {
    int type;
    Settings settings;
};

inline Settings Make(int min, int max, double step = 0, double offset = 0, const char* unit = "")
{
    Settings s;
    s.min = min;
    s.max = max;
    s.step = step;
    s.offset = offset;
    s.unit = QString::fromUtf8(unit);
    return s;
}

// The settings the screens pass, one or more per type that has a parse, and
// the degenerate ones.
inline const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {0, Make(0, 960, 0, 0, "MS")},
        {0, Make(0, 960)},
        {1, Make(0, 960, 0, 0, "CM")},
        {1, Make(0, 960)},
        {2, Make(0, 960, 0, 0, "INCH")},
        {2, Make(0, 960)},
        {3, Make(0, 40, 0.5)},
        {4, Make(20, 20000)},
        {5, Make(0, 206)},
        {6, Make(50, 5000, 0, 0, "ms")},
        {7, Make(0, 295, 0.01)},
        {8, Make(20, 20000)},
        {9, Make(20, 20000)},
        {10, Make(80, 320, 0.1, 20)},
        {10, Make(0, 400, 0.1, 20)},
        {11, Make(0, 295)},
        {13, Make(0, 100, 1, 0, "x")},
        {14, Make(0, 1000, 0, 0, "s")},
        {15, Make(0, 500, 0, 0, "ms")},
        {16, Make(0, 20000)},
        {17, Make(0, 2000)},
        {18, Make(0, 2000)},
        {19, Make(0, 960)},
        {20, Make(1, 65535, 1)},
        {20, Make(0, 255, 1, 0, "s")},
        {21, Make(0, 600, 0, 0, "s")},
        {22, Make(0, 100, 0, 0, "ms")},
        {23, Make(0, 600, 0.1, 60)},
        {23, Make(0, 100, 1, 120, "dBu")},
        {24, Make(0, 420, 0.1, 30)},
        {24, Make(0, 360, 0.1, 30)},
        {25, Make(0, 66, 1, 60)},
        {26, Make(0, 200, 1, 120)},
        {26, Make(0, 200, 1, 120, "dB")},
        {27, Make(0, 100, 1, 0, "x")},
        {28, Make(20, 1000)},
        {29, Make(5000, 20000)},
        {30, Make(0, 420, 0.1, 30)},
        {32, Make(0, 420, 0.1, 30)},
        {33, Make(0, 100, 1)},
        {40, Make(1, 191)},
        // Degenerate: no step, one position, a negative minimum, a huge
        // step, an inverted range.
        {-1, Make(80, 320, 0, 20)},
        {-1, Make(5, 5, 0.1, 20)},
        {-1, Make(-100, 100, 0.1, 0)},
        {-1, Make(0, 65535, 1e6, 0)},
        {-1, Make(960, 0, 0.1, 60, "MS")},
    };
    return cases;
}

// Hostile texts: non-numbers, infinities, overflowing digit runs and
// exponents, units, blanks, embedded NULs and invalid bytes.
inline std::vector<std::string> HostileTexts()
{
    std::vector<std::string> texts = {
        "", " ", "nan", "NAN", "-nan", "inf", "-inf", "infinity", "1e999", "-1e999", "1e20", "-1e20",
        "1e-400", "99999999999999999999", "-99999999999999999999", " +1000Hz", "0x1p2000", "0x",
        "OFF", "关闭", "off", "OFF ", "-0", "+", "-", ".", "..5", "1,5", "2147483647", "2147483648",
        "-2147483649", "4294967296", std::string("5\0" "9", 3), "\xff\xfe", "\xe5\x85", "1e", "1e+", "loud", "e5", "-.",
        "\t\n12", "28.85", "-59.75", "2.225", "0.95", "20.000MS", "5.979毫秒", "0.070Vpp",
    };
    texts.push_back(std::string(4000, '9'));
    texts.push_back("0." + std::string(4000, '0') + "1");
    texts.push_back("1e" + std::string(3000, '9'));
    texts.push_back(std::string(2000, '-') + "5");
    return texts;
}

// The texts the facts about each type name, as seeds.
inline std::vector<std::string> FactTexts()
{
    return {"25", "-3", "5.979", "0.6", "-59.7", "-59.65", "-59.85", "50", "1.414", "24.04", "30",
            "2.2", "0", "-1", "3", "5", "123456", "-19.8", "1000", "9000", "20", "0.404", "8400.5",
            "100", "99.9960", "-12.0", "12.0", "6dB", "2.200Vpp", "273INCH", "692CM", "1.1:1"};
}

// One decoded input.
struct Input {
    int type = 0;
    const Case* setting = nullptr;
    bool chinese = false;
    bool modified = false;
    int pos = 0;
    QString text;
};

inline Input Decode(const std::uint8_t* data, std::size_t size)
{
    Input in;
    const auto byte = [&](std::size_t i) { return i < size ? data[i] : std::uint8_t(0); };
    in.type = byte(0) % qx::numtypes::kTypeCount;
    in.setting = &Cases()[byte(1) % Cases().size()];
    in.chinese = byte(2) & 1;
    in.modified = byte(2) & 2;
    const std::uint32_t raw = std::uint32_t(byte(3)) | std::uint32_t(byte(4)) << 8 | std::uint32_t(byte(5)) << 16
                              | std::uint32_t(byte(6)) << 24;
    const Settings& s = in.setting->settings;
    const long long lo = std::min(s.min, s.max), hi = std::max(s.min, s.max);
    in.pos = int(lo + (long long)(raw % std::uint64_t(hi - lo + 1)));
    const char* text = reinterpret_cast<const char*>(data) + std::min<std::size_t>(size, 7);
    const int length = int(size > 7 ? size - 7 : 0);
    in.text = (byte(2) & 4) ? QString::fromLatin1(text, length) : QString::fromUtf8(text, length);
    return in;
}

// An input in the format above.
inline std::string Encode(int type, std::size_t setting, bool chinese, bool modified, std::uint32_t pos,
                          const std::string& text, bool latin1 = false)
{
    std::string bytes;
    bytes += char(type);
    bytes += char(setting);
    bytes += char((chinese ? 1 : 0) | (modified ? 2 : 0) | (latin1 ? 4 : 0));
    for (int i = 0; i < 4; ++i)
        bytes += char((pos >> (8 * i)) & 0xFF);
    return bytes + text;
}

inline Settings WithLanguage(Settings s, bool chinese)
{
    s.chinese = chinese;
    return s;
}

// Whether a parse result is allowed: nothing, keep (the current position), or
// a position within the range.
inline bool ResultInRange(const Parse& r, int pos, const Settings& s)
{
    switch (r.kind) {
    case Parse::Nothing: return true;
    case Parse::Keep: return r.pos == pos;
    case Parse::NewPos: return r.pos >= std::min(s.min, s.max) && r.pos <= std::max(s.min, s.max);
    case Parse::NoNumber: return r.pos == pos;
    }
    return false;
}

// Whether a text, read as the C library reads a number, has none at its
// start (written apart from the rule under test): then "OFF" aside, no parse
// may move the position.
inline bool WithoutNumber(const QString& text)
{
    const std::string t = text.toStdString();
    std::size_t i = t.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos)
        return true;
    if (t[i] == '+' || t[i] == '-')
        ++i;
    const auto digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    return !(digit(i) || (i < t.size() && t[i] == '.' && digit(i + 1)));
}

// Whether the text of position p reads back, by both parses, as a position
// with the same text.
inline bool ReadsBack(int type, int p, const Settings& s, std::string* why = nullptr)
{
    using namespace qx::numtypes;
    const Text shown = FormatText(type, p, s);
    if (!shown.has)
        return true;
    for (const bool silent : {false, true}) {
        const Parse r = silent ? SilentParse(type, shown.text, shown.pos, s)
                               : KillFocusParse(type, shown.text, shown.pos, true, s);
        const int back = r.kind == Parse::Nothing ? shown.pos : r.pos;
        const QString again = FormatText(type, back, s).text;
        if (again != shown.text) {
            if (why)
                *why = "type " + std::to_string(type) + (silent ? " silent" : " kill-focus") + ": position "
                       + std::to_string(p) + " shows \"" + shown.text.toStdString() + "\", which reads back as "
                       + std::to_string(back) + " \"" + again.toStdString() + "\"";
            return false;
        }
    }
    return true;
}

// Runs both parses of the input and checks their results; for a setting made
// for the input's type, a new position must also read back. False (with the
// reason) when a rule is broken.
inline bool Check(const Input& in, std::string* why = nullptr)
{
    using namespace qx::numtypes;
    const Settings s = WithLanguage(in.setting->settings, in.chinese);
    const Parse parses[2] = {KillFocusParse(in.type, in.text, in.pos, in.modified, s),
                             SilentParse(in.type, in.text, in.pos, s)};
    for (const Parse& r : parses) {
        if (!ResultInRange(r, in.pos, s)) {
            if (why)
                *why = "type " + std::to_string(in.type) + ": result " + std::to_string(r.pos) + " out of range";
            return false;
        }
        if (r.kind == Parse::NewPos && in.setting->type == in.type && !ReadsBack(in.type, r.pos, s, why))
            return false;
        if (WithoutNumber(in.text) && !IsOffText(in.text) && r.kind != Parse::Nothing
            && (r.kind != Parse::NoNumber || r.pos != in.pos)) {
            if (why)
                *why = "type " + std::to_string(in.type) + ": \"" + in.text.toStdString()
                       + "\" has no number, yet its parse is no refusal";
            return false;
        }
    }
    return true;
}

} // namespace numcases
