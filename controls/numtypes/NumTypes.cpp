#include "controls/numtypes/NumTypes.h"

#include "model/CurveTables.h"
#include "model/SharedGlobals.h"
#include "model/ValueSteps.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace qx::numtypes {

namespace {

const QString kOff = QStringLiteral("OFF");
const QString kOffChinese = QStringLiteral("关闭");

constexpr double kInchesPerMetre = 3.2808 * 12;
constexpr double kFeetPerMetre = 3.2808;
constexpr double kDelayLimitMs = 20.0;

// The settings with the range's ends in order.
Settings Ordered(const Settings& s)
{
    Settings o = s;
    if (o.min > o.max)
        std::swap(o.min, o.max);
    return o;
}

// Speed of sound in m/s at the temperature code, and the variant the inch
// parses (and the inch text at the end of the range) use.
double SoundSpeed(const Settings& s) { return 331 + 0.6 * (s.temperature - 50); }
double SoundSpeedAlt(const Settings& s) { return 331.4 + 0.6 * (s.temperature - 50); }

int Limit(long long p, const Settings& s)
{
    return int(std::clamp<long long>(p, s.min, s.max));
}

// v limited to the interval between a and b, in either order. A NaN bound
// leaves v alone; a NaN v stays NaN and reads as 0 in WholePart.
double LimitValue(double v, double a, double b)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

bool Within(double v, double a, double b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

int Typed(double q) { return WholePart(q, kTypedTolerance); }

Parse Keep(int pos) { return {Parse::Keep, pos}; }
Parse NewPos(long long pos, const Settings& s) { return {Parse::NewPos, Limit(pos, s)}; }

QString WithUnit(const QString& text, const Settings& s) { return text + s.unit; }

QString OffText(const Settings& s) { return s.chinese ? kOffChinese : kOff; }

// A delay position in milliseconds: the end of the range is 20 ms.
double DelayMs(int p, const Settings& s) { return p == s.max ? kDelayLimitMs : p * g_dDelayStepMs; }

// The nearest delay step of t ms (t below 20 ms).
long long NearestDelayStep(double t) { return Typed(t / g_dDelayStepMs + 0.5); }

QString QText(double q) { return q > 10 ? qx::Format("%0.2f", q) : qx::Format("%0.3f", q); }

// The Q value that each step's text shows: above 10 it has two decimals, so it
// can lie below the table's own three-decimal entry.
const std::array<double, kQTableSize>& ShownQ()
{
    static const std::array<double, kQTableSize> table = [] {
        std::array<double, kQTableSize> t{};
        for (int i = 0; i < kQTableSize; ++i)
            t[std::size_t(i)] = qx::AtoF(QText(g_dQTable[std::size_t(i)]));
        return t;
    }();
    return table;
}

// The first step whose shown Q is not above q (the last step when none):
// every shown Q then reads back as its own step.
int ShownQToIndex(double q)
{
    const auto& shown = ShownQ();
    for (int i = 0; i < kQTableSize - 1; ++i)
        if (shown[std::size_t(i)] <= q)
            return i;
    return kQTableSize - 1;
}

double QMin() { return g_dQTable[kQTableSize - 1]; }
double QMax() { return g_dQTable[0]; }

// ---------------------------------------------------------------------------
// Text rules (s is ordered; pos lies within the range for every position an
// edit formats, but nothing here relies on it).

QString DelayText(int type, int p, const Settings& s)
{
    static const char* const kFormats[3][3] = {
        {"%0.3f", "%0.3f毫秒", "%0.3fMS"},
        {"%0.0f", "%0.0f厘米", "%0.0fCM"},
        {"%0.0f", "%0.0f英寸", "%0.0fINCH"},
    };
    double x = 0;
    if (type == 0) {
        x = RoundDecimals(DelayMs(p, s), 3);
    } else if (type == 1) {
        x = RoundDecimals(SoundSpeed(s) / 1000 * DelayMs(p, s) * 100, 0);
    } else {
        const double d = p == s.max ? SoundSpeedAlt(s) / 1000 * kDelayLimitMs * 3.2808 * 12
                                    : SoundSpeed(s) / 1000 * DelayMs(p, s) * 3.2808 * 12;
        x = RoundDecimals(d, 0);
    }
    const int form = s.unit.isEmpty() ? 0 : s.chinese ? 1 : 2;
    return qx::Format(kFormats[type][form], x);
}

QString RatioText(long long p)
{
    if (p == 1)
        return QStringLiteral("1:1");
    return qx::Format("%lld.%lld:1", (p + 9) / 10, (p + 9) % 10);
}

QString BalanceText(long long p, const Settings& s)
{
    if (p <= 99)
        return qx::Format("R_%lld%%", 100 - p);
    if (p == 100)
        return kOff;
    if (p <= s.max)
        return qx::Format("L_%lld%%", p - 100);
    return {};
}

QString FlowText(int p)
{
    if (p == 0)
        return qx::Format("%0.4f", 0.0);
    if (p <= 9615)
        return qx::Format("%0.4f", p * 0.0104);
    if (p == 9616)
        return qx::Format("%0.3f", 100.0);
    return qx::Format("%0.3f", (p - 9616) * 0.021 + 100);
}

// The text of the types that do not limit the position.
QString TextOf(int type, int p, const Settings& s)
{
    const double scaled = p * s.step - s.offset;
    switch (type) {
    case 0:
    case 1:
    case 2:
        return DelayText(type, p, s);
    case 19:
        return DelayText(0, p, s);
    case 3:
        return qx::Format("%0.1f", (double(p) - s.max / 2) * s.step);
    case 4:
        return qx::Format("%d", p);
    case 5:
        return p > 6 ? qx::Format("%lldms", p - 6LL) : qx::Format("%0.1fms", (p + 3.0) * 0.1);
    case 6:
        return WithUnit(qx::Format("%d", p), s);
    case 7:
        return qx::Format("%0.2f", p * s.step + 0.05);
    case 8:
        return qx::Format("%dHz", p);
    case 9:
        return p == s.max ? QStringLiteral("20000Hz") : qx::Format("%dHz", p);
    case 10:
        return qx::Format("%0.1f", scaled);
    case 11:
        return QText(g_dQTable[std::size_t(std::clamp(p, 0, kQTableSize - 1))]);
    case 12: {
        const long long c = p - 50LL;
        return qx::Format("%lldC(%dF)", c, WholePart(c * 1.8 + 32 + 0.5));
    }
    case 13:
        return WithUnit(qx::Format("%d%%", WholePart(p * s.step)), s);
    case 14:
        return WithUnit(qx::Format("%.2f", p * 0.01), s);
    case 15:
        return WithUnit(qx::Format("%d", std::min(p, s.max)), s);
    case 16:
        return FlowText(p);
    case 17:
        return qx::Format("%0.3f", SoundSpeedAlt(s) / 1000 * p * 0.021 * 100);
    case 18:
        return qx::Format("%0.3f", SoundSpeedAlt(s) / 1000 * p * 0.021 * 3.2808);
    case 20:
        return WithUnit(qx::Format("%d", WholePart(p * s.step)), s);
    case 21:
        return WithUnit(qx::Format("%.1f", p * 0.1), s);
    case 22:
        return WithUnit(qx::Format("%lld", 2LL * std::min(p, s.max)), s);
    case 23:
        if (p == 0)
            return OffText(s);
        return s.unit == QLatin1String("dBu") ? qx::Format("%0.0fdBu", scaled) : qx::Format("%0.1fdB", scaled);
    case 24:
        return qx::Format("%0.1fdBu", scaled);
    case 25:
        return p == s.min ? OffText(s) : qx::Format("%0.0fdB", scaled);
    case 26:
        return s.unit.isEmpty() ? qx::Format("%0.0fdBu", scaled) : qx::Format("%0.0fdB", scaled);
    case 27:
        return WithUnit(qx::Format("%ddB", WholePart(p * s.step)), s);
    case 28:
        return p == s.min ? QStringLiteral("20Hz") : p == s.max ? QStringLiteral("1000Hz") : qx::Format("%dHz", p);
    case 29:
        return p == s.min ? QStringLiteral("5000Hz") : p == s.max ? QStringLiteral("20000Hz") : qx::Format("%dHz", p);
    case 30:
        return p == s.max ? OffText(s) : qx::Format("%0.1fdBu", scaled);
    case 31:
        return BalanceText(p, s);
    case 32:
        return p == s.max ? OffText(s) : qx::Format("%0.3fVpp", std::pow(10.0, scaled / 20) * 2.2);
    case 33:
        return qx::Format("%d", p);
    case 40:
        return RatioText(p);
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------
// Parses (s is ordered).

// Whether "OFF" stands for a value in the type (the decibel types that show
// or read it, the voltage) or for doing nothing (the frequencies).
bool OffHasMeaning(int type)
{
    switch (type) {
    case 4: case 8: case 9: case 28: case 29:
    case 23: case 24: case 25: case 30: case 32:
        return true;
    default:
        return false;
    }
}

// The value "OFF" stands for in the decibel types that read it (in the
// others it never gets here: it has no leading number).
double DecibelValue(int type, const QString& text)
{
    if (IsOffText(text) && OffHasMeaning(type)) {
        switch (type) {
        case 23: return -120;
        case 24: return 20;
        case 30: return 12;
        case 25: return -60;
        }
    }
    return qx::AtoF(text);
}

// The step of decibel value v (limited to the range's values), truncated.
Parse DecibelParse(int type, const QString& text, int pos, const Settings& s)
{
    if (s.step == 0)
        return Keep(pos);
    const double v = LimitValue(DecibelValue(type, text), s.min * s.step - s.offset, s.max * s.step - s.offset);
    return NewPos(Typed((v + s.offset) * 10 / (s.step * 10)), s);
}

Parse DelayMsParse(double v, const Settings& s)
{
    if (v < 0)
        return NewPos(s.min, s);
    if (v >= kDelayLimitMs)
        return NewPos(s.max, s);
    return NewPos(NearestDelayStep(v), s);
}

Parse DelayMsSilent(double v, int pos, const Settings& s)
{
    if (!(v >= 0 && v <= kDelayLimitMs))
        return Keep(pos);
    return v == kDelayLimitMs ? NewPos(s.max, s) : NewPos(NearestDelayStep(v), s);
}

// t ms of a distance: the end of the range from 20 ms on, else the nearest step.
Parse DelayFromMs(double t, const Settings& s)
{
    return t >= kDelayLimitMs ? NewPos(s.max, s) : NewPos(NearestDelayStep(t), s);
}

Parse CmParse(double v, int pos, const Settings& s, bool silent)
{
    const double c = SoundSpeed(s);
    if (!(c > 0))
        return Keep(pos);
    double m = v / 100;
    const double limit = c / 1000 * kDelayLimitMs;
    if (silent && !(m >= 0 && m <= limit))
        return Keep(pos);
    m = LimitValue(m, 0, limit);
    return DelayFromMs(m * 1000 / c, s);
}

Parse InchParse(double v, int pos, const Settings& s, bool silent)
{
    const double c = SoundSpeedAlt(s);
    if (!(c > 0))
        return Keep(pos);
    const double limit = c / 1000 * kDelayLimitMs * 3.2808 * 12;
    if (silent && !(v >= 0 && v <= limit))
        return Keep(pos);
    v = LimitValue(v, 0, limit);
    const double m = v / kInchesPerMetre;
    return DelayFromMs(m * 1000 / c, s);
}

Parse AttackParse(double v, int pos, const Settings& s, bool silent)
{
    const double top = double(s.max) - 6;
    if (!silent)
        v = std::min(std::max(v, 0.3), top);
    if (v >= 0.3 && v <= 0.9)
        return NewPos(Typed((v - 0.3) / 0.1), s);
    if (v >= 1 && v <= top)
        return NewPos(Typed(v) + 6LL, s);
    return Keep(pos);
}

// Types 20, 13, 27: whole multiples of the step.
Parse MultipleParse(double v, int pos, const Settings& s, bool silent)
{
    if (s.step == 0)
        return Keep(pos);
    const double lo = s.min * s.step, hi = s.max * s.step;
    if (silent && !Within(v, lo, hi))
        return Keep(pos);
    return NewPos(Typed(LimitValue(v, lo, hi) / s.step), s);
}

// Types 14 and 21: fixed hundredths or tenths.
Parse FixedParse(double v, double unit, int pos, const Settings& s, bool silent)
{
    const double lo = s.min * unit, hi = s.max * unit;
    if (silent && !Within(v, lo, hi))
        return Keep(pos);
    return NewPos(Typed(LimitValue(v, lo, hi) / unit), s);
}

Parse QParse(double v, int pos, const Settings& s, bool silent)
{
    if (silent && !(v >= QMin() && v <= QMax()))
        return Keep(pos);
    return NewPos(ShownQToIndex(LimitValue(v, QMin(), QMax())), s);
}

Parse VoltageParse(const QString& text, int pos, const Settings& s)
{
    if (s.step == 0)
        return Keep(pos);
    double v = 12;
    if (!IsOffText(text)) {
        const double volts = qx::AtoF(text);
        if (volts <= 0)
            return NewPos(s.min, s);
        v = 20 * std::log10(volts / 2.2);
    }
    v = LimitValue(v, s.min * s.step - s.offset, s.max * s.step - s.offset);
    return NewPos(Typed((v + s.offset) * 10 / (s.step * 10) + 0.5), s);
}

Parse FlowParse(double v, const Settings& s)
{
    if (v < 0)
        return NewPos(s.min, s);
    if (v > 8400)
        return NewPos(s.max, s);
    if (v < 100)
        return NewPos(std::min(Typed(v / 0.0104 + 0.5), 9615), s);
    return NewPos(9616LL + Typed((v - 100) / 0.021 + 0.5), s);
}

// Types 17 (centimetres) and 18 (feet): distance steps of 0.021 ms.
Parse DistanceParse(double v, double unitsPerMetre, int pos, const Settings& s)
{
    const double c = SoundSpeedAlt(s);
    if (!(c > 0))
        return Keep(pos);
    const double metres = LimitValue(v, 0, c / 1000 * 8400 * unitsPerMetre) / unitsPerMetre;
    return NewPos(Typed(metres * 1000 / c / 0.021 + 0.5), s);
}

// Type 3: steps either side of the middle of the range, to the nearest.
Parse CentredParse(double v, int pos, const Settings& s)
{
    if (s.step == 0)
        return Keep(pos);
    const double q = v / s.step;
    return NewPos(s.max / 2 + (long long)Typed(q < 0 ? q - 0.5 : q + 0.5), s);
}

// Whether a parse of text must change nothing, for want of a number.
bool LacksNumber(int type, const QString& text)
{
    return !HasLeadingNumber(text) && !(IsOffText(text) && OffHasMeaning(type));
}

// The kill-focus rule's value (modified flag set); also the silent rule of
// the types that no screen selects.
Parse KillFocusValue(int type, const QString& text, int pos, const Settings& s)
{
    switch (type) {
    case 0:
    case 19:
        return DelayMsParse(qx::AtoF(text), s);
    case 1:
        return CmParse(qx::AtoF(text), pos, s, false);
    case 2:
        return InchParse(qx::AtoF(text), pos, s, false);
    case 3:
        return CentredParse(qx::AtoF(text), pos, s);
    case 4:
    case 8:
    case 9:
    case 28:
    case 29:
        if (IsOffText(text))
            return {};
        return NewPos(qx::AtoI(text), s);
    case 5:
        return AttackParse(qx::AtoF(text), pos, s, false);
    case 6:
        return NewPos(qx::AtoI(text), s);
    case 7:
        if (s.step == 0)
            return Keep(pos);
        return NewPos(Typed((LimitValue(qx::AtoF(text), 0.05, 3.0) - 0.05 + 0.0000011) / s.step), s);
    case 10:
    case 23:
    case 24:
    case 25:
    case 26:
    case 30:
        return DecibelParse(type, text, pos, s);
    case 11:
        return QParse(qx::AtoF(text), pos, s, false);
    case 13:
    case 20:
    case 27:
        return MultipleParse(qx::AtoF(text), pos, s, false);
    case 14:
        return FixedParse(qx::AtoF(text), 0.01, pos, s, false);
    case 21:
        return FixedParse(qx::AtoF(text), 0.1, pos, s, false);
    case 15:
        return NewPos(Typed(LimitValue(qx::AtoF(text), s.min, s.max)), s);
    case 22:
        return NewPos(Typed(LimitValue(qx::AtoF(text) / 2, s.min, s.max)), s);
    case 16:
        return FlowParse(qx::AtoF(text), s);
    case 17:
        return DistanceParse(qx::AtoF(text), 100, pos, s);
    case 18:
        return DistanceParse(qx::AtoF(text), kFeetPerMetre, pos, s);
    case 32:
        return VoltageParse(text, pos, s);
    case 33:
        return NewPos(std::clamp(qx::AtoI(text), 0, 100), s);
    default:
        return {};
    }
}

} // namespace

int WholePart(double x, double tolerance)
{
    if (std::isnan(x))
        return 0;
    if (x > 0)
        x += tolerance;
    else if (x < 0)
        x -= tolerance;
    if (x >= double(INT_MAX))
        return INT_MAX;
    if (x <= double(INT_MIN))
        return INT_MIN;
    return int(x);
}

bool HasLeadingNumber(const QString& text)
{
    const auto isDigit = [&](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    qsizetype i = 0;
    // The blanks strtod skips in the C locale.
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    return isDigit(i) || (i < text.size() && text[i] == u'.' && isDigit(i + 1));
}

bool IsOffText(const QString& text)
{
    return text == kOff || text == kOffChinese;
}

Policy GetPolicy(int type)
{
    Policy p;
    if (type < 0 || type >= kTypeCount || (type >= 34 && type <= 39))
        return p;
    p.text = true;
    if (type == 12 || type == 31 || type == 40)
        return p;
    p.killFocus = true;
    p.silent = type != 32;
    p.storesUnmodified = type == 4 || type == 8 || type == 9 || type == 28 || type == 29;
    return p;
}

Text FormatText(int type, int pos, const Settings& settings)
{
    const Settings s = Ordered(settings);
    if (!GetPolicy(type).text)
        return {false, {}, pos};
    // These types limit the position they show and keep it limited.
    if (type == 26 || type == 32)
        pos = Limit(pos, s);
    else if (type == 33)
        pos = std::clamp(pos, 0, 100);
    return {true, TextOf(type, pos, s), pos};
}

Parse KillFocusParse(int type, const QString& text, int pos, bool modified, const Settings& settings)
{
    const Policy policy = GetPolicy(type);
    if (!policy.killFocus || (!modified && !policy.storesUnmodified))
        return {};
    if (LacksNumber(type, text))
        return {Parse::NoNumber, pos};
    return KillFocusValue(type, text, pos, Ordered(settings));
}

Parse SilentParse(int type, const QString& text, int pos, const Settings& settings)
{
    if (!GetPolicy(type).silent)
        return {};
    if (LacksNumber(type, text))
        return {Parse::NoNumber, pos};
    const Settings s = Ordered(settings);
    const double v = qx::AtoF(text);
    switch (type) {
    case 0:
    case 19:
        return DelayMsSilent(v, pos, s);
    case 1:
        return CmParse(v, pos, s, true);
    case 2:
        return InchParse(v, pos, s, true);
    case 4:
    case 8:
    case 9:
    case 28:
    case 29: {
        const int i = qx::AtoI(text);
        return i >= s.min && i <= s.max ? NewPos(i, s) : Keep(pos);
    }
    case 5:
        return AttackParse(v, pos, s, true);
    case 11:
        return QParse(v, pos, s, true);
    case 14:
        return FixedParse(v, 0.01, pos, s, true);
    case 20:
        return MultipleParse(v, pos, s, true);
    default:
        // Types 6, 33 and the decibel types store their kill-focus value
        // unconditionally; so do the types no screen selects.
        return KillFocusValue(type, text, pos, s);
    }
}

} // namespace qx::numtypes
