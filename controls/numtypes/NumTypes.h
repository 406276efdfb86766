#pragma once
// The display types of the numeric edit, free of any widget.
//
// A numeric edit holds an integer step position p within min..max and a
// display type 0..40. The type gives three rules:
//  - the text rule, which shows p (types 26, 32 and 33 also limit p);
//  - the kill-focus parse, which reads what the user typed when the edit
//    loses the focus;
//  - the silent parse, which the edit's position getter applies to text typed
//    since the last parse (it never re-formats or notifies).
// Nothing here reads a mutable global: the language, the temperature and the
// edit's settings come in as arguments. Typed text is read in the C locale
// with qx::AtoF / qx::AtoI, whatever the process locale is; texts never carry
// a decimal comma.
//
// A committed text that does not begin with a number (see HasLeadingNumber)
// changes nothing, except "OFF" in the types where it stands for a value: a
// typo must never read as 0, which is an extreme on most fields (full level,
// the lowest frequency, no delay).
//
// Every parse result lies within min..max, whatever the text and the settings
// (a range given inverted counts with its ends swapped), and no non-finite or
// out-of-range double is ever converted to an integer.
#include <QString>

namespace qx::numtypes {

constexpr int kTypeCount = 41; // types 0..40

// What the rules read of their edit.
struct Settings {
    int min = 0;
    int max = 0;
    double step = 0.0;     // s: the size of one position step in the type's unit
    double offset = 0.0;   // o: subtracted after scaling (decibel types)
    int temperature = 75;  // T: degrees Celsius + 50 (25 degrees)
    QString unit;          // u: suffix or unit selector
    bool chinese = false;  // the texts of the Chinese interface
};

// Which rules a type has, and what its kill-focus parse does without the
// modified flag: the frequency types (4, 8, 9, 28, 29) store the position
// even then and only re-format and notify with the flag; every other type
// does nothing at all without it.
struct Policy {
    bool text = false;
    bool killFocus = false;
    bool silent = false;
    bool storesUnmodified = false;
};
Policy GetPolicy(int type);

// The text of position pos. has is false for a type without a text rule (the
// shown text then stays as it is); pos is the position the edit keeps, limited
// to the range by the types whose text rule limits it.
struct Text {
    bool has = false;
    QString text;
    int pos = 0;
};
Text FormatText(int type, int pos, const Settings& settings);

// The outcome of a parse: nothing (the type has no such rule, a kill-focus
// parse that needs the modified flag ran without it, or "OFF" typed into a
// frequency type), keep the position (a refusal: the value falls between
// rules, or the settings give no scale), no number (the text has no leading
// number: the edit shows its position again and reports nothing), or a new
// position within min..max. pos is the position to store: the new one, or the
// current one for Keep and NoNumber.
struct Parse {
    enum Kind { Nothing, Keep, NewPos, NoNumber };
    Kind kind = Nothing;
    int pos = 0;
    bool operator==(const Parse&) const = default;
};
Parse KillFocusParse(int type, const QString& text, int pos, bool modified, const Settings& settings);
Parse SilentParse(int type, const QString& text, int pos, const Settings& settings);

// The whole part of x, toward zero, saturated to the int range; NaN gives 0.
// The parses of typed values pass kTypedTolerance: the quotient is moved that
// far away from zero first, so that a typed value whose quotient lands a hair
// below a whole step in double precision still reads as that step.
constexpr double kTypedTolerance = 1e-9;
int WholePart(double x, double tolerance = 0.0);

// Whether text begins with a number as the C library's readers take one:
// optional blanks, an optional sign, then a digit, or a "." followed by a
// digit. "inf", "nan", "e5" and "+" do not.
bool HasLeadingNumber(const QString& text);

// Whether a whole text is "OFF" or its Chinese form (both count in either
// language).
bool IsOffText(const QString& text);

} // namespace qx::numtypes
