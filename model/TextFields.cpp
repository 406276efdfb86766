/*
 * Converts between fixed-size GBK fields and QString. Both readers share FieldText, which stops at
 * the first NUL and trims; the writers share FillField, which measures the encoded text before it
 * touches the field. StringToField and its variants add a message box when that fails.
 */
#include "model/TextFields.h"

#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/MsgBox.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>

namespace {

QString FieldText(const BYTE* field, int bytes)
{
    if (!field || bytes <= 0)
        return {};
    const char* text = reinterpret_cast<const char*>(field);
    // Without a NUL, find returns the end, so the length is the full byte count and nothing beyond
    // it is read.
    const int length = int(std::find(text, text + bytes, '\0') - text);
    return qx::FromGbk(text, length).trimmed();
}

} // namespace

QString FieldToString(const BYTE* field, int n)
{
    return FieldText(field, n - 1);
}

QString FieldToStringFull(const BYTE* field, int n)
{
    return FieldText(field, n);
}

namespace {

bool FillField(BYTE* field, int n, const QString& text, bool padBlanks)
{
    const QByteArray encoded = qx::ToGbk(text);
    // A text of exactly n bytes is refused because the last byte is kept for the NUL. With n = 8,
    // a 5-byte text gets two fill bytes and the NUL. The check also keeps the memset count from
    // going negative.
    if (!field || encoded.size() >= n)
        return false;
    std::memcpy(field, encoded.constData(), std::size_t(encoded.size()));
    std::memset(field + encoded.size(), padBlanks ? ' ' : 0, std::size_t(n - 1 - encoded.size()));
    field[n - 1] = 0;
    return true;
}

} // namespace

bool TryStringToField(BYTE* field, int n, const QString& text)
{
    return FillField(field, n, text, false);
}

bool StringToFieldPadded(BYTE* field, int n, const QString& text, bool padBlanks)
{
    if (FillField(field, n, text, padBlanks))
        return true;
    Notice(QStringLiteral("字符长度错误!"), QStringLiteral("Char len error!"));
    return false;
}

bool StringToField(BYTE* field, int n, const QString& text)
{
    return StringToFieldPadded(field, n, text, false);
}

bool StringToField2(BYTE* field, const QString& text, int n)
{
    return StringToField(field, n, text);
}

bool IsBlankString(const QString& text, int /*length*/)
{
    return text.trimmed().isEmpty();
}

int Notice(const QString& cn, const QString& en, UINT type)
{
    return qx::DoMessageBox(LangText(cn, en), type, g_bChinese ? -2 : -3);
}
