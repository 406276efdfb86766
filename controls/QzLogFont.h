#pragma once
// A font description in the framework's LOGFONT layout, made from a height,
// a weight, the italic flag and a face name, with stroke precisions and proof
// quality. The group box makes its caption font from one, reading the height
// in tenths of a point.
#include "platform/Display.h"

class QzLogFont {
public:
    // The face name holds at most kFaceBytes - 1 bytes of UTF-8 and a
    // terminating zero; a longer name is cut (never inside a character).
    static constexpr int kFaceBytes = 32;

    QzLogFont(int height, int weight, bool italic, const char* faceName);

    QString FaceName() const;
    // The description of the point font this makes at 96 DPI: the height in
    // tenths of a point becomes a character height in pixels.
    qx::LogFont ToPointFont() const;

    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[kFaceBytes] = {};
};
