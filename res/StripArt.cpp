/*
 * Paints the pictures of the channel strips and the delay-unit selector and hands them to the
 * resource lookups. The painters keep no state: what varies comes in as arguments, and each call
 * fills a new canvas of fixed size and returns it. Several pictures must fit one another to the
 * pixel, so the strip background leaves wells for the switches and edits, and the fader's channel
 * and thumb are drawn from the same constants. RegisterStripArt ties it together, binding an id to
 * a size and to a painter with its arguments already chosen.
 */
#include "res/StripArt.h"

#include "platform/Resources.h"
#include "res/ArtKit.h"
#include "res/ResourceIds.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qx::art {

namespace {

// Both texts are decoded from UTF-8, which the Chinese words and the degree sign of the phase
// button need. Literals passed in must therefore be UTF-8 too.
QString Caption(const char* latin, const char* chinese, bool isChinese)
{
    return isChinese ? QString::fromUtf8(chinese) : QString::fromUtf8(latin);
}

// A face in one colour: lighter at the top, darker at the bottom.
void DrawColourFace(QPainter& p, const QRect& r, QRgb colour)
{
    DrawFace(p, r, Shade(colour, 1.15), Shade(colour, 0.7));
}

// A section label of the background: dim words between two thin rules.
void DrawSectionLabel(QPainter& p, const QRect& r, const QString& text, bool chinese)
{
    const int y = r.center().y();
    // The rule is drawn as one line across the whole width; the panel-coloured patch below then
    // cuts the gap for the words. Swapping the two fills would strike the line through the text.
    p.fillRect(QRect(r.left(), y, r.width(), 1), QColor::fromRgb(pal::kBevelLight));
    // This font serves only to measure the gap. DrawCaption is given just the language flag and a
    // pixel size, so the sizes 12 and 10 here must stay equal to those in the last call, or the
    // gap no longer fits the words.
    QFont font(chinese ? QStringLiteral("WenQuanYi Zen Hei") : QStringLiteral("Liberation Sans"));
    font.setPixelSize(chinese ? 12 : 10);
    font.setBold(!chinese);
    // The extra 8 pixels leave about 4 free on each side of the words.
    const int textWidth = QFontMetrics(font).horizontalAdvance(text) + 8;
    p.fillRect(QRect(r.center().x() - textWidth / 2, r.top(), textWidth, r.height()),
               QColor::fromRgb(pal::kPanel));
    DrawCaption(p, r, text, chinese, chinese ? 12 : 10, pal::kTextDim);
}

// A speaker seen from the side: the magnet and the cone.
QPainterPath Speaker(double x, double y)
{
    QPainterPath path;
    // The magnet's right side and the cone's narrow left side share the edge at x + 4, from y + 4
    // to y + 10. The whole shape is 9 wide and 14 high.
    path.addRect(QRectF(x, y + 4, 4, 6));
    QPolygonF cone;
    cone << QPointF(x + 4, y + 4) << QPointF(x + 9, y) << QPointF(x + 9, y + 14) << QPointF(x + 4, y + 10);
    path.addPolygon(cone);
    // A polygon is added as an open outline, so the cone has to be closed by hand.
    path.closeSubpath();
    // Simplifying merges the magnet and the cone into one outline, so that no seam shows where
    // they touch when the shape is filled with antialiasing.
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

} // namespace

QImage PaintStripBackground(bool chinese)
{
    QImage image = OpaqueCanvas(kStripWidth, kStripHeight, pal::kPanel);
    QPainter p(&image);
    // The outer bevel.
    p.fillRect(QRect(0, 0, kStripWidth, 1), QColor::fromRgb(pal::kBevelLight));
    p.fillRect(QRect(0, 0, 1, kStripHeight), QColor::fromRgb(pal::kBevelLight));
    // The dark edges come after the light ones and so own the two shared corners, bottom left and
    // top right.
    p.fillRect(QRect(0, kStripHeight - 1, kStripWidth, 1), QColor::fromRgb(pal::kBevelDark));
    p.fillRect(QRect(kStripWidth - 1, 0, 1, kStripHeight), QColor::fromRgb(pal::kBevelDark));

    // The input-mix switches (rows at y 74 and 96) sit in a dark well under
    // their label.
    DrawSectionLabel(p, QRect(5, 57, 120, 14), Caption("SOURCE", "信号源", chinese), chinese);
    // The well covers y 72 to 115. Switches are 18 high, so the rows at 74 and 96 end at 91 and
    // 113 and stay inside it; the light line below takes over the well's last row.
    p.fillRect(QRect(3, 72, 124, 44), QColor::fromRgb(pal::kGroove));
    p.fillRect(QRect(3, 115, 124, 1), QColor::fromRgb(pal::kBevelLight));

    // The level edit (72, 150) and the delay edit (72, 206) in recessed
    // fields under their labels; the edits draw their text over them.
    DrawSectionLabel(p, QRect(72, 132, 54, 14), Caption("LEVEL", "电平", chinese), chinese);
    DrawSectionLabel(p, QRect(72, 188, 54, 14), Caption("DELAY", "延时", chinese), chinese);
    for (const QRect field : {QRect(72, 150, 54, 20), QRect(72, 206, 54, 20)}) {
        // Three fills, each smaller than the last, leave a one-pixel frame: dark at the top and
        // left, light at the right and bottom, the reverse of the outer bevel, which makes the
        // field look sunk. A 54 x 20 field keeps 52 x 18 inside.
        p.fillRect(field, QColor::fromRgb(pal::kBevelDark));
        p.fillRect(field.adjusted(1, 1, 0, 0), QColor::fromRgb(pal::kBevelLight));
        p.fillRect(field.adjusted(1, 1, -1, -1), QColor::fromRgb(pal::kGroove));
    }
    return image;
}

QImage PaintStripTitle(int strip, int look)
{
    QImage image = OpaqueCanvas(120, 22, pal::kPanel);
    QPainter p(&image);
    switch (look) {
    case 1:
        DrawColourFace(p, image.rect(), pal::kLampBlue);
        break;
    case 2:
        DrawColourFace(p, image.rect(), Shade(pal::kLampOn, 0.8));
        break;
    default:
        // Look 0 lands here, and so does a look with no case of its own, so an unexpected value
        // still gives a readable grey title.
        DrawButtonFace(p, image.rect(), false);
        break;
    }
    DrawCaption(p, image.rect(), QStringLiteral("CH%1").arg(strip + 1), false, 13);
    return image;
}

QImage PaintOnButton(bool on, bool hover)
{
    QImage image = OpaqueCanvas(30, 22, pal::kPanel);
    QPainter p(&image);
    DrawButtonFace(p, image.rect(), hover);
    p.setRenderHint(QPainter::Antialiasing);
    const QRgb body = on ? pal::kText : pal::kWarning;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(body));
    p.drawPath(Speaker(6, 4));
    p.setBrush(Qt::NoBrush);
    if (on) {
        // Sound going out.
        p.setPen(QPen(QColor::fromRgb(pal::kLampOn), 1.5));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at -60 and spanning 120 gives an arc that opens towards the cone. Both arcs are
        // centred on y 11, as is the speaker, which runs from y 4 to 18.
        p.drawArc(QRectF(11, 7, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(11, 4, 11, 14), -55 * 16, 110 * 16);
    } else {
        // Silenced: a red cross beside the cone.
        p.setPen(QPen(QColor::fromRgb(pal::kWarning), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 8), QPointF(24, 14));
        p.drawLine(QPointF(24, 8), QPointF(18, 14));
    }
    return image;
}

QImage PaintPhaseButton(bool inverted, bool chinese, bool hover)
{
    QImage image = OpaqueCanvas(40, 22, pal::kPanel);
    QPainter p(&image);
    DrawButtonFace(p, image.rect(), hover);
    const QString text = inverted ? Caption("180°", "反相", chinese) : Caption("0°", "正相", chinese);
    DrawCaption(p, image.rect(), text, chinese, chinese ? 13 : 12, inverted ? pal::kWarning : pal::kText);
    return image;
}

QImage PaintGroupButton(int colour, bool chinese)
{
    QImage image = OpaqueCanvas(44, 19, pal::kPanel);
    QPainter p(&image);
    // The range is tested before the palette is indexed, so -1 and a number past the last colour
    // both give the plain grey face.
    if (colour < 0 || colour >= int(pal::kGroupColours.size()))
        DrawButtonFace(p, image.rect(), false);
    else
        DrawColourFace(p, image.rect(), pal::kGroupColours[std::size_t(colour)]);
    // No group is a state, not a disabled button: the caption stays in the
    // text colour of the phase button beside it, and the face tells the group.
    DrawCaption(p, image.rect(), Caption("LINK", "联动", chinese), chinese, chinese ? 12 : 10, pal::kText);
    return image;
}

QImage PaintMixSwitch(int k, bool lit)
{
    // The canvas is in the groove colour, not the panel colour of the other buttons, because the
    // switches lie in the dark well of the strip background.
    QImage image = OpaqueCanvas(38, 18, pal::kGroove);
    QPainter p(&image);
    if (lit)
        DrawColourFace(p, image.rect(), Shade(pal::kLampOn, 0.8));
    else
        DrawFace(p, image.rect(), pal::kFaceBottom, Shade(pal::kFaceBottom, 0.7));
    DrawCaption(p, image.rect(), QString::number(k + 1), false, 12, lit ? pal::kText : pal::kTextDim);
    return image;
}

namespace {

// The level fader's geometry as the strip sets it up: a 28 x 14 thumb 32
// pixels from the left, margins 1 at the top and -2 at the bottom, so its
// centre runs from y 8 (0 dB) to y 111 (off) over positions 600..0. The
// thumb's cap has its line one row above the thumb's centre.
constexpr int kChannelWidth = 64, kChannelHeight = 116;
constexpr int kThumbLeft = 32, kThumbWidth = 28, kThumbHeight = 14;
// The thumb's centre runs from 8 to 111 and its line sits one row higher, so the line runs from 7
// to 110: 103 rows of travel. Changing the fader's margins or the thumb's height means working
// these out again.
constexpr int kTopLine = 7, kTravel = 103;

int LineAt(int dB)
{
    // Gives the row of the thumb's line at a level from 0 down to -60 dB. At -10 dB, 103 * 10 / 60
    // is 17.17, rounded to 17, so the row is 24; at -30 dB, 51.5 rounds up to 52, so it is 59. A
    // positive level would land above the top tick.
    return kTopLine + int(std::lround(kTravel * double(-dB) / 60.0));
}

} // namespace

QImage PaintLevelChannel()
{
    QImage image = OpaqueCanvas(kChannelWidth, kChannelHeight, pal::kPanel);
    QPainter p(&image);
    // The slot under the thumb's middle.
    const int slotX = kThumbLeft + kThumbWidth / 2 - 2;
    // The slot covers x 44 to 47, its middle under the thumb's, and rows 5 to 112, two beyond the
    // line's travel at each end.
    p.fillRect(QRect(slotX, kTopLine - 2, 4, kTravel + 5), QColor::fromRgb(pal::kBevelDark));
    p.fillRect(QRect(slotX + 1, kTopLine - 1, 2, kTravel + 3), QColor::fromRgb(pal::kGroove));
    p.fillRect(QRect(slotX + 3, kTopLine - 1, 1, kTravel + 4), QColor::fromRgb(pal::kBevelLight));

    // Ticks every 10 dB on both sides, labelled on the left; 0 dB brighter.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(9);
    p.setFont(font);
    for (int dB = 0; dB >= -60; dB -= 10) {
        const int y = LineAt(dB);
        const QColor colour = QColor::fromRgb(dB == 0 ? pal::kText : pal::kTick);
        p.fillRect(QRect(27, y, 4, 1), colour);
        // The right-hand ticks start one column past the thumb's range and take x 61 to 63, the
        // last columns of the picture.
        p.fillRect(QRect(kThumbLeft + kThumbWidth + 1, y, 3, 1), colour);
        p.setPen(QColor::fromRgb(dB == 0 ? pal::kText : pal::kTextDim));
        // The label box is 12 high and centred on its tick. For -60 dB, with the tick at 110, it
        // covers rows 104 to 115, the last row of the picture, so a taller box would be cut off.
        p.drawText(QRect(0, y - 6, 25, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(dB));
    }
    return image;
}

QImage PaintLevelThumb(bool active)
{
    // Drawn pixel by pixel on the key: rows 0..11 are the cap, the last two
    // rows stay key so the cap never leaves the channel at the bottom.
    QImage image = KeyedCanvas(kThumbWidth, kThumbHeight);
    // The line is row 6 of a thumb whose centre is row 7, the one-row offset the channel's ticks
    // count on. At the lowest position the thumb's top is at 104, so the line falls on 110, the
    // -60 dB tick, and the cap ends on row 115, the channel's last.
    constexpr int kCapRows = 12, kLine = 6;
    const QRgb rim = active ? pal::kAccent : pal::kBevelDark;
    const QRgb line = active ? pal::kAccent : pal::kText;
    for (int y = 0; y < kCapRows; ++y) {
        // The first and last rows are one pixel shorter at each end. Those four corner pixels stay
        // in the key colour, which rounds the cap.
        const int inset = (y == 0 || y == kCapRows - 1) ? 1 : 0;
        for (int x = inset; x < kThumbWidth - inset; ++x) {
            const bool edge = x == inset || x == kThumbWidth - 1 - inset || y == 0 || y == kCapRows - 1;
            QRgb pixel;
            // The order of the tests matters: the rim wins over the line, so the line stops short
            // of the sides. The grooves lie three rows above and below the line. The remaining
            // pixels are brightest at column 9, factor 1.08, and fade to about 0.88 at column 26,
            // with a lighter base above the line than below it.
            if (edge)
                pixel = rim;
            else if (y == kLine)
                pixel = line;
            else if ((y == 3 || y == 9) && x >= 6 && x <= 21)
                pixel = pal::kPanel; // grip grooves
            else
                pixel = Shade(y < kLine ? 0xFF7A818C : 0xFF4A505A, 1.08 - 0.012 * std::abs(x - 9));
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

QImage PaintDelayUnitBackground()
{
    QImage image = OpaqueCanvas(20, 72, pal::kPanel);
    QPainter p(&image);
    for (int u = 0; u < 3; ++u) {
        // A recess around each lamp (3, 5 + 24 u, 13 x 13).
        const QRect well(2, 4 + 24 * u, 15, 15);
        // The same three-fill frame as the strip's edit fields. Its inside is 13 x 13 and starts
        // at (3, 5 + 24 u), so a lamp picture covers it exactly and hides no part of the frame.
        p.fillRect(well, QColor::fromRgb(pal::kBevelDark));
        p.fillRect(well.adjusted(1, 1, 0, 0), QColor::fromRgb(pal::kBevelLight));
        p.fillRect(well.adjusted(1, 1, -1, -1), QColor::fromRgb(pal::kPanel));
    }
    return image;
}

QImage PaintDelayUnitLamp(int look)
{
    QImage image = OpaqueCanvas(13, 13, pal::kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRgb colour = look == 1 ? pal::kLampOn : look == 2 ? pal::kLampBlue : pal::kGroove;
    p.setPen(QPen(QColor::fromRgb(look == 0 ? pal::kTick : pal::kBevelDark), 1.0));
    p.setBrush(QColor::fromRgb(colour));
    // Radius 5 plus half the one-pixel pen reaches 5.5 from the centre, which keeps the ring
    // inside the 13 x 13 canvas.
    p.drawEllipse(QPointF(6.5, 6.5), 5.0, 5.0);
    if (look != 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(Shade(colour, 1.6)));
        p.drawEllipse(QPointF(5.0, 5.0), 1.6, 1.6); // the lamp's shine
    }
    return image;
}

void RegisterStripArt()
{
    // A size is given here apart from the painter that makes the picture, so changing a painter's
    // canvas means changing the size at its registration too.
    const QSize back(kStripWidth, kStripHeight);
    RegisterBitmap(IDB_STRIP_BACK_CN, back, [] { return PaintStripBackground(true); });
    RegisterBitmap(IDB_STRIP_BACK_EN, back, [] { return PaintStripBackground(false); });
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value, here and in the loops below, so a painter that is kept
        // after the loop still has its own number.
        RegisterBitmap(StripTitleNormal(i), QSize(120, 22), [i] { return PaintStripTitle(i, 0); });
        RegisterBitmap(StripTitleHover(i), QSize(120, 22), [i] { return PaintStripTitle(i, 1); });
        RegisterBitmap(StripTitlePressed(i), QSize(120, 22), [i] { return PaintStripTitle(i, 2); });
    }
    const QSize onSize(30, 22);
    RegisterBitmap(IDB_OUTPUT_ON, onSize, [] { return PaintOnButton(true, false); });
    RegisterBitmap(IDB_OUTPUT_ON_HOVER, onSize, [] { return PaintOnButton(true, true); });
    RegisterBitmap(IDB_OUTPUT_OFF, onSize, [] { return PaintOnButton(false, false); });
    RegisterBitmap(IDB_OUTPUT_OFF_HOVER, onSize, [] { return PaintOnButton(false, true); });

    struct Phase {
        int id;
        bool inverted, chinese, hover;
    };
    // Naming Phase in the first element is enough for the compiler to find the list's type; the
    // others can then be bare braces.
    for (const Phase& ph : {Phase{IDB_PHASE_0_EN, false, false, false}, {IDB_PHASE_0_HOVER_EN, false, false, true},
                            {IDB_PHASE_180_EN, true, false, false}, {IDB_PHASE_180_HOVER_EN, true, false, true},
                            {IDB_PHASE_0_CN, false, true, false}, {IDB_PHASE_0_HOVER_CN, false, true, true},
                            {IDB_PHASE_180_CN, true, true, false}, {IDB_PHASE_180_HOVER_CN, true, true, true}}) {
        RegisterBitmap(ph.id, QSize(40, 22), [ph] { return PaintPhaseButton(ph.inverted, ph.chinese, ph.hover); });
    }

    const QSize link(44, 19);
    RegisterBitmap(IDB_LINK_GREY_CN, link, [] { return PaintGroupButton(-1, true); });
    RegisterBitmap(IDB_LINK_GREY_EN, link, [] { return PaintGroupButton(-1, false); });
    for (int c = 0; c < 8; ++c) {
        // The id is the base plus the slot, so the eight colour ids of a language must be
        // consecutive and in palette order. The same holds for the six dark and six lit mix
        // switches below.
        RegisterBitmap(IDB_LINK_COLOUR_CN + c, link, [c] { return PaintGroupButton(c, true); });
        RegisterBitmap(IDB_LINK_COLOUR_EN + c, link, [c] { return PaintGroupButton(c, false); });
    }
    for (int k = 0; k < 6; ++k) {
        RegisterBitmap(IDB_MIX_DARK + k, QSize(38, 18), [k] { return PaintMixSwitch(k, false); });
        RegisterBitmap(IDB_MIX_LIT + k, QSize(38, 18), [k] { return PaintMixSwitch(k, true); });
    }
    RegisterBitmap(IDB_LEVEL_CHANNEL, QSize(kChannelWidth, kChannelHeight), PaintLevelChannel);
    RegisterBitmap(IDB_LEVEL_THUMB, QSize(kThumbWidth, kThumbHeight), [] { return PaintLevelThumb(false); });
    RegisterBitmap(IDB_LEVEL_THUMB_ACTIVE, QSize(kThumbWidth, kThumbHeight), [] { return PaintLevelThumb(true); });

    RegisterBitmap(IDB_DELAY_UNIT_BACK, QSize(20, 72), PaintDelayUnitBackground);
    RegisterBitmap(IDB_DELAY_LAMP_OFF, QSize(13, 13), [] { return PaintDelayUnitLamp(0); });
    RegisterBitmap(IDB_DELAY_LAMP_ON, QSize(13, 13), [] { return PaintDelayUnitLamp(1); });
    RegisterBitmap(IDB_DELAY_LAMP_HOVER, QSize(13, 13), [] { return PaintDelayUnitLamp(2); });
}

} // namespace qx::art
