/*
 * Holds the page, output, curve and language state behind plain getters and setters. Setters that
 * take an output number ignore one outside 0..7, so the arrays it indexes stay in bounds.
 * SetLanguage changes both language globals together, while SetLanguageName touches the text
 * alone.
 */
#include "model/ScreenState.h"

#include "model/state/ModelState.h"

#include <algorithm>
#include <iterator>

// Given their load state by ResetGlobalData() (model/ModelLifecycle.h), not
// by an initialiser.
int g_nCurPage;
int g_nCurOutput;
int g_nInputMode;
int g_nInputLayout;
int g_bShowCurve[kOutputCount];
// A second name for g_bShowCurve, not a copy: what SetCurveShown writes through one name,
// CurveShown reads through the other.
int (&g_bCurveShown)[kOutputCount] = g_bShowCurve;
std::atomic<int> g_bChinese;
QString g_strLanguage;
int g_bOutputModified[kOutputCount];

int CurrentPage()
{
    return g_nCurPage;
}

int CurrentOutput()
{
    return g_nCurOutput;
}

int CurveShown(int output)
{
    return output >= 0 && output < kOutputCount ? g_bCurveShown[output] : 0;
}

bool Chinese()
{
    return g_bChinese.load() != 0;
}

const QString& LanguageName()
{
    return g_strLanguage;
}

namespace {

bool IsOutput(int output)
{
    return output >= 0 && output < kOutputCount;
}

} // namespace

void SetCurrentOutput(int output)
{
    if (IsOutput(output))
        g_nCurOutput = output;
}

void MarkOutputModified(int output)
{
    if (IsOutput(output))
        g_bOutputModified[output] = 1;
}

void ClearOutputModified()
{
    std::fill(std::begin(g_bOutputModified), std::end(g_bOutputModified), 0);
}

void SetCurveShown(int output, int shown)
{
    if (IsOutput(output))
        g_bShowCurve[output] = shown;
}

void SetLanguage(bool chinese)
{
    g_bChinese = chinese ? 1 : 0;
    g_strLanguage = QString::fromLatin1(chinese ? kLanguageChinese : kLanguageEnglish);
}

void SetLanguageName(const QString& name)
{
    g_strLanguage = name;
}
