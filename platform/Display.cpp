/*
 * Gives the program display answers that depend as little as possible on the desktop: Qt's scaling
 * is pinned through the environment, fonts are built from pixel heights, and colours and metrics
 * come from tables. A LogFont passes through MakeFont, which turns a cell height into an em by a
 * known ratio or by measuring, and Font keeps the description beside the result. Colour and wheel
 * queries look at an atomic override first, then at the fixed value or Qt's style hints.
 * InitDisplay96 has to run before the application object is built, because Qt reads those settings
 * during start-up.
 */
#include "platform/Display.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStyleHints>
#include <array>
#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace qx {

namespace {

// The character height of a font whose height was given as 0.
constexpr int kDefaultEmPixels = 12;
// The pixel size at which a face's cell-to-em ratio is measured.
constexpr int kMeasurePixels = 256;

// Faces the program names that a Linux desktop knows by other names.
void InstallFaceSubstitutes()
{
    // Qt keeps font substitutions for the whole process, so one installation serves every later
    // MakeFont.
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList song = {QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
                                  QStringLiteral("Noto Sans CJK SC")};
        QFont::insertSubstitutions(QStringLiteral("宋体"), song);
        // mid(1) drops SimSun itself, which would otherwise be listed as its own substitute.
        QFont::insertSubstitutions(QStringLiteral("SimSun"), song.mid(1));
        QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    });
}

bool HaveGuiApplication()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // True only for QGuiApplication and classes derived from it; a plain QCoreApplication offers
    // neither font metrics nor style hints, and callers then use a fixed answer.
    return app && app->inherits("QGuiApplication");
}

// Faces whose cell (ascent + descent) to em ratio is fixed: Arial's cell is
// 2288 units of its 2048-unit em, and Liberation Sans, which stands in for it,
// has the same metrics; 宋体's cell is its em.
struct CellRatio {
    QString face;
    int cellUnits;
    int emUnits;
};

// Compares the family name as requested, not the font Qt resolves it to; null sends the caller on
// to measuring.
const CellRatio* KnownCellRatio(const QString& face)
{
    static const CellRatio kRatios[] = {
        {QStringLiteral("Arial"), 2288, 2048},
        {QStringLiteral("Liberation Sans"), 2288, 2048},
        {QStringLiteral("宋体"), 1, 1},
        {QStringLiteral("SimSun"), 1, 1},
    };
    for (const CellRatio& r : kRatios) {
        if (face.compare(r.face, Qt::CaseInsensitive) == 0)
            return &r;
    }
    return nullptr;
}

// The em height in pixels that gives the font a cell of cellPixels: from the
// face's known ratio, else measured.
int EmForCell(QFont font, int cellPixels)
{
    // A 16-pixel Arial cell gives 16 * 2048 / 2288 = 14.32, so an em of 14. The floor of 1 matters
    // because setPixelSize refuses zero.
    if (const CellRatio* r = KnownCellRatio(font.family()))
        return std::max(1, int(std::lround(double(cellPixels) * r->emUnits / r->cellUnits)));
    // Measuring needs a QGuiApplication; without one the cell height itself serves as the em.
    if (!HaveGuiApplication())
        return cellPixels;
    // The font is a copy, so the measuring size does not reach the caller. If the cell measures
    // 320 pixels at an em of 256, a requested cell of 20 gives 20 * 256 / 320 = 16.
    font.setPixelSize(kMeasurePixels);
    const qreal cell = QFontMetricsF(font).height();
    if (cell <= 0)
        return cellPixels;
    return std::max(1, int(std::lround(cellPixels * kMeasurePixels / cell)));
}

// Both loose-argument forms, MakeFont and Font::CreateFont, build their description here, so equal
// arguments give equal LogFonts; width and character set keep their defaults.
LogFont SwissFont(const QString& face, int height, int weight, bool italic, bool underline, bool strikeOut)
{
    LogFont d;
    d.height = height;
    d.weight = weight;
    d.italic = italic;
    d.underline = underline;
    d.strikeOut = strikeOut;
    d.pitchAndFamily = FF_SWISS;
    d.faceName = face;
    return d;
}

} // namespace

void InitDisplay96()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_FONT_DPI", "96");
    // Factors inherited from the user's environment are removed, so that they cannot scale on top
    // of the values set above.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const long long product = (long long)number * numerator;
    long long quotient = product / denominator;
    const long long remainder = product % denominator;
    // Division truncates toward zero, so a remainder of at least half the denominator moves the
    // quotient one step away from zero: 35 / 2 is 17 remainder 1 and becomes 18, and -35 / 2
    // becomes -18.
    if (2 * std::llabs(remainder) >= std::llabs((long long)denominator))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max())
        return -1;
    return int(quotient);
}

QFont MakeFont(const LogFont& d)
{
    InstallFaceSubstitutes();
    QFont font(d.faceName);
    // The family sits in the high four bits; the mask keeps pitch bits from spoiling the
    // comparison.
    if ((d.pitchAndFamily & 0xF0) == FF_SWISS)
        font.setStyleHint(QFont::SansSerif);
    font.setItalic(d.italic);
    font.setUnderline(d.underline);
    font.setStrikeOut(d.strikeOut);
    // Weights above Qt's heaviest (the program asks for 1200) are drawn as it.
    const int weight = d.weight == FW_DONTCARE ? FW_NORMAL : d.weight;
    font.setWeight(QFont::Weight(std::clamp(weight, 1, int(QFont::Black))));
    int em = kDefaultEmPixels;
    // The sign picks the meaning: -12 is an em of 12 as it stands, while 12 is a cell, for which
    // EmForCell gives 11 with Arial. Family and style are set on the font beforehand because the
    // measurement depends on them.
    if (d.height < 0)
        em = -d.height;
    else if (d.height > 0)
        em = EmForCell(font, d.height);
    font.setPixelSize(em);
    return font;
}

QFont MakeFont(const QString& face, int height, int weight, bool italic, bool underline, bool strikeOut)
{
    return MakeFont(SwissFont(face, height, weight, italic, underline, strikeOut));
}

LogFont SystemFontDescription()
{
    LogFont d;
    // Positive, so a cell height: the known ratio of this face makes it an em of 14.
    d.height = 16;
    d.weight = FW_BOLD;
    d.faceName = QStringLiteral("Liberation Sans");
    return d;
}

LogFont DefaultGuiFont()
{
    LogFont d;
    d.height = -11;
    d.weight = FW_NORMAL;
    d.pitchAndFamily = FF_SWISS;
    d.faceName = QStringLiteral("Liberation Sans");
    return d;
}

bool Font::CreateFontIndirect(const LogFont& description)
{
    // Replaces whatever font was held before. The result is true in every case, since MakeFont
    // reports no failure.
    m_description = description;
    m_font = MakeFont(description);
    m_created = true;
    return true;
}

bool Font::CreateFont(int height, int weight, const QString& face, bool italic, bool underline,
                      bool strikeOut)
{
    return CreateFontIndirect(SwissFont(face, height, weight, italic, underline, strikeOut));
}

void Font::DeleteObject()
{
    // References handed out by qfont() and GetLogFont() stay valid but now show default values.
    m_description = LogFont();
    m_font = QFont();
    m_created = false;
}

namespace {

// Overridden system colours: bit 32 marks an override, the low 32 bits hold it.
constexpr std::uint64_t kOverridden = std::uint64_t(1) << 32;
// Marker and colour share one atomic word, so a reader never sees one without the other; the
// marker also tells an override to black, whose value is 0, from no override.
std::array<std::atomic<std::uint64_t>, 32> g_sysColorOverrides{};

std::atomic<int> g_wheelLinesOverride{0};
std::atomic<bool> g_haveWheelLinesOverride{false};

COLORREF FixedSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    // An index not listed above answers black.
    default: return RGB(0, 0, 0);
    }
}

} // namespace

COLORREF GetSysColor(int index)
{
    // An index outside the table cannot be overridden and goes straight to the fixed colours.
    if (index >= 0 && std::size_t(index) < g_sysColorOverrides.size()) {
        const std::uint64_t entry = g_sysColorOverrides[std::size_t(index)].load();
        if (entry & kOverridden)
            return COLORREF(entry);
    }
    return FixedSysColor(index);
}

void OverrideSysColor(int index, COLORREF colour)
{
    if (index >= 0 && std::size_t(index) < g_sysColorOverrides.size())
        g_sysColorOverrides[std::size_t(index)].store(kOverridden | colour);
}

void ResetSysColors()
{
    for (auto& entry : g_sysColorOverrides)
        entry.store(0);
}

int WheelScrollLines()
{
    if (g_haveWheelLinesOverride.load())
        return g_wheelLinesOverride.load();
    // Style hints come from QGuiApplication, so a process without one gets the usual default.
    if (!HaveGuiApplication())
        return 3;
    return QGuiApplication::styleHints()->wheelScrollLines();
}

void SetWheelScrollLinesOverride(std::optional<int> lines)
{
    g_wheelLinesOverride.store(lines.value_or(0));
    g_haveWheelLinesOverride.store(lines.has_value());
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    default: return 0;
    }
}

} // namespace qx
