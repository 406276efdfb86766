#pragma once
// Text services: C-locale number formatting and parsing, and the 8-bit code
// page (GBK) of device and file text fields. Field lengths count bytes; a
// double-byte character is never cut in half.
#include <QByteArray>
#include <QString>
#include <cstdarg>

namespace qx {

// printf-style formatting that always uses the C locale ("%0.1f" of 1.5 gives
// "1.5" whatever the user's locale).
QString Format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
QString FormatV(const char* fmt, va_list args);

// Number parsing in the C locale; ok (when given) tells whether the whole text
// (blanks at either end allowed) was a finite number in range. On failure the
// result is 0.
double ParseDouble(const QString& text, bool* ok = nullptr);
long ParseInt(const QString& text, bool* ok = nullptr);

// The leading number of a text, as the C library's atof and atoi read it in
// the C locale: leading blanks are skipped, anything after the number (a
// unit) is ignored, and a text without a leading number reads as 0.
// Never returns a non-finite value: "nan" reads as 0 and values beyond the
// range of double (or of int) are limited to it.
double AtoF(const QString& text);
int AtoI(const QString& text);

// GBK encoding of text. Characters GBK cannot hold become '?'.
QByteArray ToGbk(const QString& text);
// Decoding of GBK bytes; stops at the first NUL when stopAtNul is set.
QString FromGbk(const char* bytes, int length, bool stopAtNul = true);
QString FromGbk(const QByteArray& bytes, bool stopAtNul = true);
// The longest prefix of encoded that holds at most maxBytes bytes without
// splitting a double-byte character.
int GbkSafeLength(const QByteArray& encoded, int maxBytes);
// Whether the byte starts a double-byte GBK character.
constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
// The number of bytes of one character in GBK: 1 or 2, 0 when GBK cannot
// hold it (an 8-bit field cannot take such a character at all).
int GbkCharBytes(char32_t character);

} // namespace qx
