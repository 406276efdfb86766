#pragma once
// The display as the program sees it: a fixed logical 96 DPI, fonts made from
// their pixel heights, colours in 0x00BBGGRR form and fixed system colours
// and metrics, so that every layout is the same on every machine.
#include "platform/WinTypes.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

// Device-capability indices (all answer 96, see qx::GetDeviceCaps).
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Font weights, character sets and families of a font description.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE FF_SWISS = 0x20;

// System colour indices.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// System metric indices.
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;

namespace qx {

constexpr int kLogicalDpi = 96;

// Fixes the process at 96 logical DPI without high-DPI scaling. Call first
// thing in main, before the application object exists.
void InitDisplay96();

// Every device-capability query answers 96, whatever the index.
constexpr int GetDeviceCaps(int /*index*/) { return kLogicalDpi; }

// number * numerator / denominator with a 64-bit intermediate, rounded to the
// nearest integer (halves away from zero); -1 when denominator is 0 or the
// result does not fit in an int.
int MulDiv(int number, int numerator, int denominator);

// A font as the program describes it. height < 0: the character (em) height
// in pixels; height > 0: the cell height (ascent + descent) in pixels, which
// gives an em of round(height * 2048 / 2288) for Arial and of height for
// 宋体; 0: a default height. weight 0 means normal; any weight (1200
// included) is kept here as asked, and limited to QFont::Black only when the
// QFont is made.
struct LogFont {
    int height = 0;
    int width = 0;
    int weight = FW_DONTCARE;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    BYTE charSet = ANSI_CHARSET;
    BYTE pitchAndFamily = 0;
    QString faceName;
    bool operator==(const LogFont&) const = default;
};

// The QFont of a description. Needs the application object (a positive
// height is measured); call on the user-interface thread.
QFont MakeFont(const LogFont& description);
QFont MakeFont(const QString& face, int height, int weight, bool italic = false,
               bool underline = false, bool strikeOut = false);

// What a window's device context holds before any font is selected into it
// (the stock system font): cell height 16, bold, Liberation Sans, the face
// "Arial" resolves to here.
LogFont SystemFontDescription();
// The framework's default GUI font (DEFAULT_GUI_FONT): Liberation Sans with
// an 11-pixel em, normal weight. List controls measure rows with it.
LogFont DefaultGuiFont();

// A shared font: empty until created, keeps the description it was made from.
class Font {
public:
    bool CreateFontIndirect(const LogFont& description);
    // The program's usual form: Swiss family, ANSI character set.
    bool CreateFont(int height, int weight, const QString& face, bool italic = false,
                    bool underline = false, bool strikeOut = false);
    void DeleteObject();
    bool IsNull() const { return !m_created; }
    const LogFont& GetLogFont() const { return m_description; }
    const QFont& qfont() const { return m_font; }
    operator const QFont&() const { return m_font; }

private:
    LogFont m_description;
    QFont m_font;
    bool m_created = false;
};

// Colours: COLORREF (0x00BBGGRR) and QColor.
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The system colours and metrics, fixed to the classic desktop values.
COLORREF GetSysColor(int index);
int GetSystemMetrics(int index);

// Test hook: GetSysColor answers colour for index until ResetSysColors, as
// after a change of the desktop's colours. Safe from any thread.
void OverrideSysColor(int index, COLORREF colour);
void ResetSysColors();

// Lines scrolled per notch of the mouse wheel (the desktop's setting, 3 by
// default; -1 means a page). A test override, when set, is answered instead.
int WheelScrollLines();
void SetWheelScrollLinesOverride(std::optional<int> lines);

} // namespace qx
