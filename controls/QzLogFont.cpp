/*
 * Keeps a font description with a bounded UTF-8 face name and turns its height from tenths of a
 * point into pixels.
 */
#include "controls/QzLogFont.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE PROOF_QUALITY = 2;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

QzLogFont::QzLogFont(int height, int weight, bool italic, const char* faceName)
    : lfHeight(height), lfWeight(weight), lfItalic(italic ? 1 : 0),
      lfOutPrecision(OUT_STROKE_PRECIS), lfClipPrecision(CLIP_STROKE_PRECIS), lfQuality(PROOF_QUALITY)
{
    if (!faceName)
        return;
    // A name that does not fit is cut, never written past the field.
    std::size_t length = strnlen(faceName, kFaceBytes);
    if (length >= std::size_t(kFaceBytes)) {
        // The byte at length is the first one dropped; while it continues a character, the cut
        // moves back to that character's start. A two-byte character at bytes 30 and 31 is left
        // out whole, giving length 30.
        length = kFaceBytes - 1;
        while (length > 0 && IsContinuationByte(faceName[length]))
            --length;
    }
    std::memcpy(lfFaceName, faceName, length);
    lfFaceName[length] = '\0';
}

QString QzLogFont::FaceName() const
{
    return QString::fromUtf8(lfFaceName, int(strnlen(lfFaceName, kFaceBytes)));
}

qx::LogFont QzLogFont::ToPointFont() const
{
    qx::LogFont font;
    // A negative height means character height, and abs makes the given sign irrelevant: 100 or
    // -100 at 96 DPI becomes -13.
    font.height = -std::abs(qx::MulDiv(lfHeight, qx::GetDeviceCaps(LOGPIXELSY), 720));
    font.width = lfWidth;
    font.weight = lfWeight;
    font.italic = lfItalic != 0;
    font.underline = lfUnderline != 0;
    font.strikeOut = lfStrikeOut != 0;
    font.charSet = lfCharSet;
    font.pitchAndFamily = lfPitchAndFamily;
    font.faceName = FaceName();
    return font;
}
