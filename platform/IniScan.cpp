#include "platform/IniScan.h"

#include <QStringDecoder>

#include <algorithm>

namespace qx {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray Trimmed(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The hex number of `count` digits at `at`, or -1.
int HexAt(const QByteArray& text, qsizetype at, int count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = HexValue(text[at + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// A key or group name as the reader decodes it.
QString Decode(const QByteArray& name)
{
    QString out;
    QByteArray plain; // raw bytes, decoded as UTF-8 in runs
    const auto flush = [&] {
        out += QString::fromUtf8(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == '%') {
            const int unicode = (i + 1 < name.size() && name[i + 1] == 'U') ? HexAt(name, i + 2, 4) : -1;
            if (unicode >= 0) {
                flush();
                out += QChar(char16_t(unicode));
                i += 5;
                continue;
            }
            const int latin1 = HexAt(name, i + 1, 2);
            if (latin1 >= 0) {
                flush();
                out += QChar(char16_t(latin1));
                i += 2;
                continue;
            }
        }
        plain += name[i] == '\\' ? '/' : name[i];
    }
    flush();
    return out;
}

bool IsText(const QByteArray& line)
{
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F)
            return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(line);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

// The position of the first '=' of a key line whose quotes close before the
// line (or its comment, from a ';' outside quotes) ends, and which does not
// continue onto the next line; -1 for any other line.
qsizetype KeyLineEquals(const QByteArray& line)
{
    qsizetype equals = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ';') {
            break; // the rest is a comment
        } else if (c == '\\') {
            if (i + 1 == line.size())
                return -1; // it continues the line
            if (equals >= 0)
                ++i; // an escape in the value; in the key it parts sub-groups
        } else if (c == '"') {
            if (equals < 0)
                return -1;
            qsizetype j = i + 1;
            while (j < line.size() && line[j] != '"')
                j += line[j] == '\\' ? 2 : 1;
            if (j >= line.size())
                return -1; // the quote does not close on this line
            i = j;
        } else if (c == '=' && equals < 0) {
            equals = i;
        }
    }
    return equals;
}

// Whether a key's path names each of its parts: a part left empty (a '/' at
// an end, or two together) is one the reader takes in and writes back in
// another form.
bool IsKeyPath(const QString& path)
{
    return !path.startsWith(u'/') && !path.endsWith(u'/') && !path.contains(QStringLiteral("//"));
}

// The name of a group line "[name]", which may be followed by blanks and a
// comment; empty for any other line.
QByteArray GroupName(const QByteArray& trimmed)
{
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return {};
    const QByteArray name = Trimmed(trimmed.mid(1, close - 1));
    const QByteArray rest = Trimmed(trimmed.mid(close + 1));
    if (name.contains(';') || name.contains('"') || !(rest.isEmpty() || rest.startsWith(';')))
        return {};
    return name;
}

} // namespace

IniScan ScanIni(const QByteArray& bytes)
{
    IniScan scan;
    QString group;
    bool groupClean = true;
    // A byte-order mark before the first line is no part of it.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size()) {
        // A line ends at a line feed or a carriage return, as the reader has it.
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        IniLine line;
        line.text = bytes.mid(start, end - start);
        start = end + ((end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ? 2 : 1);

        const QByteArray trimmed = Trimmed(line.text);
        if (!IsText(line.text)) {
            line.clean = false;
            if (trimmed.startsWith('['))
                groupClean = false;
        } else if (trimmed.isEmpty() || trimmed.startsWith(';') || (trimmed.startsWith('#') && !trimmed.contains('='))) {
            // empty or a comment
        } else if (trimmed.startsWith('[')) {
            const QByteArray name = GroupName(trimmed);
            groupClean = !name.isEmpty();
            line.clean = groupClean;
            if (groupClean) {
                group = Decode(name);
                groupClean = IsKeyPath(group);
                line.clean = groupClean;
                if (group.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
                    group.clear();
                else if (group == QStringLiteral("%General"))
                    group = QStringLiteral("General");
            }
        } else {
            const qsizetype equals = KeyLineEquals(line.text);
            const QString key = equals > 0 ? Decode(Trimmed(line.text.left(equals))) : QString();
            const QString full = group.isEmpty() ? key : group + u'/' + key;
            line.clean = groupClean && !key.isEmpty() && IsKeyPath(full);
            if (line.clean)
                line.key = full;
        }
        if (!groupClean)
            line.clean = false;
        scan.clean = scan.clean && line.clean;
        scan.lines.push_back(std::move(line));
    }
    return scan;
}

QByteArray CleanIniText(const IniScan& scan, const std::vector<QString>& dropKeys)
{
    QByteArray text;
    for (const IniLine& line : scan.lines) {
        if (!line.clean)
            continue;
        if (!line.key.isEmpty() && std::find(dropKeys.begin(), dropKeys.end(), line.key) != dropKeys.end())
            continue;
        text += line.text;
        text += '\n';
    }
    return text;
}

} // namespace qx
