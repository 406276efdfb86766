/*
 * Keeps the shared values and turns the system locale into the start-up language.
 * ResetSharedGlobals runs during static initialisation, puts the values into their load state and
 * then calls the resets registered through AddGlobalReset. InitLanguageFromLocale asks the
 * replaceable locale source, maps the answer to a Windows identifier and sets the language flag
 * from it.
 */
#include "model/SharedGlobals.h"

#include "model/state/ModelState.h"
#include "platform/Sync.h"
#include "platform/Text.h"

#include <QLocale>
#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------
// Definitions. Mutable globals get their load state from ResetSharedGlobals()
// below, not from initialisers.

unsigned g_lcidSystem;

const QString g_strPresetExt = QStringLiteral("qzas");
const QString g_strAllPresetsExt = QStringLiteral("qzaa");
const QString g_strMapExt = QStringLiteral("qzac");
const QString g_strBinExt = QStringLiteral("bin");
const QString g_strPresetFilter = QStringLiteral(".qzas|*.qzas||");
const QString g_strAllPresetsFilter = QStringLiteral(".qzaa|*.qzaa||");
const QString g_strMapFilter = QStringLiteral(".qzac|*.qzac||");
const QString g_strBinFilter = QStringLiteral(".bin|*.bin||");

int g_nInputPageFlag;
int g_nStripSelOutput;
int g_nStripSelRole;

namespace {

QLocale SystemLocale()
{
    return QLocale::system();
}

// Must stay above s_loaded: within a file such objects are initialised in order, and the reset run
// there assigns to this one.
std::function<QLocale()> s_localeSource;

std::vector<void (*)()>& GlobalResets()
{
    // A function-local static is built on first use, so AddGlobalReset works from another file's
    // static initialiser whichever runs first.
    static std::vector<void (*)()> resets;
    return resets;
}

} // namespace

void ResetSharedGlobals()
{
    g_bChinese = 0;
    g_lcidSystem = 0;
    s_localeSource = SystemLocale;

    g_strLanguage.clear();
    g_nInputPageFlag = 1;
    g_nStripSelOutput = -1;
    g_nStripSelRole = -1;
    for (void (*reset)() : GlobalResets())
        reset();
}

void AddGlobalReset(void (*reset)())
{
    GlobalResets().push_back(reset);
}

namespace {
// The load state exists before anything else runs.
[[maybe_unused]] const bool s_loaded = (ResetSharedGlobals(), true);
} // namespace

// ---------------------------------------------------------------------------
// Language

unsigned LcidFromLocale(const QLocale& locale)
{
    struct Entry {
        QLocale::Language language;
        QLocale::Territory territory;
        unsigned lcid;
    };
    static constexpr Entry kTable[] = {
        {QLocale::Chinese, QLocale::China, 0x0804},         {QLocale::Chinese, QLocale::Taiwan, 0x0404},
        {QLocale::Chinese, QLocale::HongKong, 0x0C04},      {QLocale::Chinese, QLocale::Singapore, 0x1004},
        {QLocale::Chinese, QLocale::Macao, 0x1404},         {QLocale::English, QLocale::UnitedStates, 0x0409},
        {QLocale::English, QLocale::UnitedKingdom, 0x0809},
    };
    for (const Entry& e : kTable) {
        // Both parts must match: Chinese with a territory not in the table falls through to
        // 0x0409, and so starts in English.
        if (locale.language() == e.language && locale.territory() == e.territory)
            return e.lcid;
    }
    return 0x0409;
}

void SetLocaleSource(std::function<QLocale()> source)
{
    // An empty source becomes the default, because CurrentSystemLocale calls it untested and an
    // empty std::function throws.
    s_localeSource = source ? std::move(source) : std::function<QLocale()>(SystemLocale);
}

QLocale CurrentSystemLocale()
{
    return s_localeSource();
}

bool SpeaksChinese(const QLocale& system)
{
    return LcidFromLocale(system) == 0x0804;
}

void InitLanguageFromLocale()
{
    const QLocale system = CurrentSystemLocale();
    g_lcidSystem = LcidFromLocale(system);
    g_bChinese = SpeaksChinese(system) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Helpers

QString DelayText(std::int64_t counterValue)
{
    // Both counts become double before the division, so part of a second survives: 500 counts at
    // 1000 per second give 0.5.
    return qx::Format("延时(秒)=%f ", double(counterValue) / double(qx::CounterFrequency()));
}
