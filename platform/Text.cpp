/*
 * Formats and parses numbers independently of the user's locale, and converts text between QString
 * and GBK. Formatting switches the thread's locale for the call, while parsing passes the C locale
 * to the strtod_l and strtol_l functions. Both GBK directions go through UTF-8 and share the loop
 * in Converter::Run, which swaps unconvertible input for a replacement and carries on.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <locale.h>
#include <vector>

namespace qx {

namespace {

locale_t CLocale()
{
    // Created once, on first use, and kept until the process ends, since any thread may have it in
    // force.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// Puts the C locale in force on this thread for the lifetime of the scope.
class LocaleScope {
public:
    // uselocale changes the calling thread only and returns the locale it replaces, so scopes may
    // nest.
    LocaleScope() : m_previous(uselocale(CLocale())) {}
    ~LocaleScope() { uselocale(m_previous); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    locale_t m_previous;
};

// One conversion descriptor per thread and direction (descriptors are not
// shareable between threads).
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return m_cd != iconv_t(-1); }

    // Converts in; skipLength(byte) tells how many input bytes to drop at a
    // sequence that cannot be converted, which becomes replacement.
    template <typename Skip>
    QByteArray Run(const char* in, std::size_t length, std::size_t outCapacity,
                   const QByteArray& replacement, Skip skipLength)
    {
        QByteArray out;
        if (!Valid() || length == 0)
            return out;
        // The descriptor is reused from call to call; this returns it to its initial state,
        // whatever the previous run left behind.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> buffer(outCapacity);
        char* inPtr = const_cast<char*>(in);
        std::size_t inLeft = length;
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        while (inLeft > 0) {
            // On a bad or incomplete sequence iconv leaves inPtr at its start, with everything
            // before it already converted.
            if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) != std::size_t(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                break; // no room: cannot happen with the capacities below
            // The converted part must go out before the replacement to keep the order; the buffer
            // then starts empty again.
            out.append(buffer.data(), outPtr - buffer.data());
            out.append(replacement);
            outPtr = buffer.data();
            outLeft = buffer.size();
            // The limit keeps a sequence cut off at the end of the input from moving inPtr past
            // it. Both skip functions return at least 1, so the loop always advances.
            const std::size_t skip = std::min(inLeft, skipLength(static_cast<unsigned char>(*inPtr)));
            inPtr += skip;
            inLeft -= skip;
        }
        out.append(buffer.data(), outPtr - buffer.data());
        return out;
    }

private:
    iconv_t m_cd;
};

std::size_t Utf8SequenceLength(unsigned char lead)
{
    // Tested from the longest form down, because a lead byte of 0xF0 also passes the lower limits.
    // Skipping the whole sequence gives one "?" per character, not one per byte.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

} // namespace

QString FormatV(const char* fmt, va_list args)
{
    LocaleScope scope;
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass takes a copy and args stays
    // fresh for a second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n leaves out the terminating NUL: 255 bytes still fit in small, while 256 need the larger
    // buffer of 257.
    if (std::size_t(n) < sizeof small)
        return QString::fromUtf8(small, n);
    std::vector<char> large(std::size_t(n) + 1);
    std::vsnprintf(large.data(), large.size(), fmt, args);
    return QString::fromUtf8(large.data(), n);
}

QString Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    QString result = FormatV(fmt, args);
    va_end(args);
    return result;
}

double ParseDouble(const QString& text, bool* ok)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, CLocale());
    // The number must reach the last byte, so "12 mm" fails; "1e999" is read to its end but fails
    // as infinite.
    const bool good = !bytes.isEmpty() && end == bytes.constData() + bytes.size() && std::isfinite(value);
    if (ok)
        *ok = good;
    return good ? value : 0.0;
}

long ParseInt(const QString& text, bool* ok)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    char* end = nullptr;
    // strtol_l sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long value = strtol_l(bytes.constData(), &end, 10, CLocale());
    const bool good = !bytes.isEmpty() && end == bytes.constData() + bytes.size() && errno != ERANGE;
    if (ok)
        *ok = good;
    return good ? value : 0;
}

double AtoF(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const double value = strtod_l(bytes.constData(), nullptr, CLocale());
    if (std::isnan(value))
        return 0.0;
    // Both "inf" and an overflow arrive here as infinity; the sign is kept, so "-1e999" gives
    // -DBL_MAX.
    if (std::isinf(value))
        return std::copysign(DBL_MAX, value);
    return value;
}

int AtoI(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const long value = strtol_l(bytes.constData(), nullptr, 10, CLocale());
    // Clamped before the cast, as long may be wider than int: "3000000000" gives 2147483647.
    return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

QByteArray ToGbk(const QString& text)
{
    // Opened at a thread's first call and closed when the thread ends. If iconv cannot open it,
    // the result is empty.
    thread_local Converter converter("GBK", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    // A GBK character never takes more bytes than twice its UTF-8 form.
    return converter.Run(utf8.constData(), std::size_t(utf8.size()), 2 * std::size_t(utf8.size()) + 4,
                         QByteArrayLiteral("?"), Utf8SequenceLength);
}

QString FromGbk(const char* bytes, int length, bool stopAtNul)
{
    if (!bytes || length <= 0)
        return {};
    std::size_t n = std::size_t(length);
    // The search is bounded by length, so the bytes need no terminating NUL.
    if (stopAtNul)
        n = strnlen(bytes, n);
    thread_local Converter converter("UTF-8", "GBK");
    // A GBK byte never takes more than three UTF-8 bytes (a bad one becomes U+FFFD).
    const QByteArray utf8 = converter.Run(bytes, n, 3 * n + 4, QByteArrayLiteral("\xEF\xBF\xBD"),
                                          [](unsigned char) { return std::size_t(1); });
    return QString::fromUtf8(utf8);
}

QString FromGbk(const QByteArray& bytes, bool stopAtNul)
{
    return FromGbk(bytes.constData(), int(bytes.size()), stopAtNul);
}

int GbkSafeLength(const QByteArray& encoded, int maxBytes)
{
    const int limit = std::min<int>(maxBytes, int(encoded.size()));
    int length = 0;
    while (length < limit) {
        // A lead byte that ends encoded has no partner and counts as a single byte.
        const bool pair = IsGbkLeadByte(static_cast<unsigned char>(encoded[length]))
                          && length + 1 < encoded.size();
        const int width = pair ? 2 : 1;
        // With a single byte followed by two pairs and a limit of 4, length goes 1, 3 and stops,
        // since 5 would exceed the limit.
        if (length + width > limit)
            break;
        length += width;
    }
    return length;
}

int GbkCharBytes(char32_t character)
{
    if (character < 0x80)
        return 1;
    // Surrogates and values above 0x10FFFF are not characters, so they are refused before
    // conversion.
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return 0;
    const char32_t one[] = {character};
    // ToGbk writes '?' for what GBK cannot hold; the character itself is not '?'.
    const QByteArray encoded = ToGbk(QString::fromUcs4(one, 1));
    if (encoded == "?")
        return 0;
    return encoded.size() == 1 || encoded.size() == 2 ? int(encoded.size()) : 0;
}

} // namespace qx
