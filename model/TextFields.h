#pragma once
// Fixed-length 8-bit text fields of the device's records (GBK; lengths count
// bytes): names of presets and outputs, read and written.
//
// The reporting writers show a box: user-interface thread. TryStringToField
// reports nothing and may run on any thread.
#include "platform/WinTypes.h"
#include <QString>

QString FieldToString(const BYTE* field, int n);     // from the first n-1 bytes
QString FieldToStringFull(const BYTE* field, int n); // from all n bytes
// Fills the field with the text and zero bytes when it has fewer than n bytes;
// otherwise leaves the field unchanged, reports "Char len error!" and returns
// false.
bool StringToField(BYTE* field, int n, const QString& text);
bool StringToField2(BYTE* field, const QString& text, int n);
// The same, with the rest of the field (before the final NUL) filled with
// blanks when padBlanks is set, else zeros.
bool StringToFieldPadded(BYTE* field, int n, const QString& text, bool padBlanks);
// The same without any report: for packers, which may run on the I/O thread.
// Returns whether the text fitted; when it did not, the field is unchanged.
bool TryStringToField(BYTE* field, int n, const QString& text);
bool IsBlankString(const QString& text, int length = 0);

// A message box in the program's language: the Chinese or the English text,
// with that language's caption. User-interface thread.
int Notice(const QString& cn, const QString& en, UINT type = MB_OK);
