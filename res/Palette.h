#pragma once
// The colours of the program's art (see res/STYLE.md). Values are QRgb
// (0xAARRGGBB, opaque). Colours that a control is given explicitly stay with
// that control and do not come from here.
#include <QRgb>
#include <array>

namespace qx::pal {

constexpr QRgb kPageGround = 0xFF15171B;
constexpr QRgb kPanel = 0xFF1F2329;
constexpr QRgb kFaceTop = 0xFF3A3F47;     // button face gradient, top
constexpr QRgb kFaceBottom = 0xFF2A2E35;  // button face gradient, bottom
constexpr QRgb kBevelLight = 0xFF5A616C;
constexpr QRgb kBevelDark = 0xFF0A0B0D;
constexpr QRgb kGroove = 0xFF08090A;      // groove or slot
constexpr QRgb kTick = 0xFF6E7681;        // scale ticks
constexpr QRgb kText = 0xFFFAFAFA;
constexpr QRgb kTextDim = 0xFF9B9B9B;     // dim or disabled text
constexpr QRgb kAccent = 0xFF19B5BC;      // active, checked, focused
constexpr QRgb kAccentDeep = 0xFF0D858A;  // selection
constexpr QRgb kLampOn = 0xFF00C833;      // on or lit
constexpr QRgb kLampBlue = 0xFF2E7BD6;    // second lamp
constexpr QRgb kWarning = 0xFFE53935;     // OFF or warning

// The colour of each group, for the group art 924..931 in order.
constexpr std::array<QRgb, 8> kGroupColours = {
    0xFF0D858A, 0xFF2E7BD6, 0xFF6D4C2F, 0xFF7E57C2,
    0xFFF57C00, 0xFFD81B8C, 0xFFE53935, 0xFF8C8C1F,
};

// The colour key of colour-keyed art: put at pixel (0, 0), never used inside
// the art.
constexpr QRgb kKey = 0xFFFF00FF;

} // namespace qx::pal
