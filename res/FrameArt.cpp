#include "res/FrameArt.h"

#include "platform/Resources.h"
#include "res/ArtKit.h"
#include "res/ResourceIds.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qx::art {

namespace {

constexpr int kFrameButtonWidth = 30, kFrameButtonHeight = 24;
constexpr int kButtonTop = 4; // where the buttons sit in the top band

constexpr QRgb kBandTop = 0xFF2A2F37;
constexpr QRgb kBandBottom = 0xFF1A1D22;

// The top band's colour on row y: a vertical blend, then a light first row
// and an accent line under the band.
QRgb BandColour(int y)
{
    if (y == 0)
        return pal::kFaceTop;
    if (y == kTopBandHeight - 1)
        return pal::kAccentDeep;
    const auto mix = [y](int top, int bottom) { return top + (bottom - top) * y / (kTopBandHeight - 1); };
    return qRgb(mix(qRed(kBandTop), qRed(kBandBottom)), mix(qGreen(kBandTop), qGreen(kBandBottom)),
                mix(qBlue(kBandTop), qBlue(kBandBottom)));
}

void FillRows(QImage& image, int top, int rowCount, QRgb (*colour)(int), double shade = 1.0)
{
    for (int y = 0; y < rowCount; ++y) {
        const QRgb c = Shade(colour(top + y), shade);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, c);
    }
}

void FillRect(QImage& image, const QRect& rect, QRgb colour)
{
    QPainter painter(&image);
    painter.fillRect(rect, QColor::fromRgb(colour));
}

void Rim(QImage& image, QRgb colour)
{
    QPainter painter(&image);
    painter.setPen(QColor::fromRgb(colour));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
}

// Three rising bars, the mark of the program, with their bottoms on baseline.
void DrawMark(QImage& image, int left, int baseline, int barWidth, const int (&heights)[3], QRgb colour)
{
    for (int i = 0; i < 3; ++i)
        FillRect(image, QRect(left + i * (barWidth + 2), baseline - heights[i] + 1, barWidth, heights[i]), colour);
}

QImage ButtonGround(bool active)
{
    QImage image = OpaqueCanvas(kFrameButtonWidth, kFrameButtonHeight, pal::kPanel);
    FillRows(image, kButtonTop, kFrameButtonHeight, BandColour, active ? 1.35 : 1.0);
    if (active)
        Rim(image, pal::kAccent);
    return image;
}

void DrawMinimizeGlyph(QImage& image, QRgb colour)
{
    FillRect(image, QRect(10, 15, 10, 2), colour);
}

// An X of two-pixel strokes, drawn pixel by pixel so that its edges stay crisp.
void DrawCloseGlyph(QImage& image, QRgb colour)
{
    for (int i = 0; i < 8; ++i) {
        for (int dx : {0, 1}) {
            image.setPixel(11 + i + dx, 8 + i, colour);
            image.setPixel(18 - i + dx, 8 + i, colour);
        }
    }
}

} // namespace

QImage PaintViewBackground()
{
    QImage image = OpaqueCanvas(1250, 705, pal::kPageGround);
    FillRows(image, 0, kTopBandHeight, BandColour);
    DrawMark(image, 12, 23, 3, {8, 14, 10}, pal::kAccent);

    // The panel where the pages and strips sit, in a dark groove.
    const QRect panel(8, 40, 1234, 657);
    FillRect(image, panel, pal::kPanel);
    QPainter painter(&image);
    painter.setPen(QColor::fromRgb(pal::kGroove));
    painter.drawRect(panel.adjusted(-1, -1, 0, 0));
    painter.setPen(QColor::fromRgb(Shade(pal::kPanel, 1.25)));
    painter.drawLine(panel.topLeft(), panel.topRight());
    return image;
}

QImage PaintMinimize()
{
    QImage image = ButtonGround(false);
    DrawMinimizeGlyph(image, pal::kTextDim);
    return image;
}

QImage PaintMinimizeHover()
{
    QImage image = ButtonGround(true);
    DrawMinimizeGlyph(image, pal::kText);
    return image;
}

QImage PaintClose()
{
    QImage image = ButtonGround(false);
    DrawCloseGlyph(image, pal::kTextDim);
    return image;
}

QImage PaintCloseHover()
{
    QImage image = OpaqueCanvas(kFrameButtonWidth, kFrameButtonHeight, pal::kWarning);
    Rim(image, Shade(pal::kWarning, 0.7));
    DrawCloseGlyph(image, pal::kText);
    return image;
}

QImage PaintMainIcon()
{
    return PaintProgramIcon(16);
}

QImage PaintProgramIcon(int size)
{
    QImage image = AlphaCanvas(size, size);
    const double unit = size / 16.0;
    const auto at = [unit](double gridValue) { return static_cast<int>(std::lround(gridValue * unit)); };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The square: a corner radius large enough that the corner pixels stay
    // clear at 16 pixels; the rim one pixel there, a thin band when large.
    const double rim = std::max(1.0, std::round(size / 40.0));
    const QRectF square = QRectF(image.rect()).adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2);
    const double radius = 0.22 * size;
    QLinearGradient ground(0, 0, 0, size);
    ground.setColorAt(0, QColor::fromRgb(size >= 32 ? pal::kFaceBottom : pal::kPanel));
    ground.setColorAt(1, QColor::fromRgb(size >= 32 ? pal::kPageGround : pal::kPanel));
    painter.setPen(QPen(QColor::fromRgb(pal::kAccent), rim));
    painter.setBrush(ground);
    painter.drawRoundedRect(square, radius - rim / 2, radius - rim / 2);

    // The mark: bars two units wide with two between them, their bottoms on
    // one baseline; from 32 pixels on they fade to the deep accent at the
    // bottom and stand on a dim floor line.
    constexpr double kHeights[3] = {6, 9, 7};
    const int baseline = at(13);
    painter.setPen(Qt::NoPen);
    if (size >= 32)
        painter.fillRect(QRect(at(2.5), baseline + at(0.5), at(13.5) - at(2.5), std::max(1, at(0.25))),
                         QColor::fromRgb(pal::kTick));
    for (int i = 0; i < 3; ++i) {
        const QRect bar(QPoint(at(3 + 4 * i), at(13 - kHeights[i])), QPoint(at(5 + 4 * i) - 1, baseline - 1));
        if (size < 32) {
            painter.fillRect(bar, QColor::fromRgb(pal::kAccent));
            continue;
        }
        QLinearGradient face(0, bar.top(), 0, bar.bottom());
        face.setColorAt(0, QColor::fromRgb(Shade(pal::kAccent, 1.15)));
        face.setColorAt(1, QColor::fromRgb(pal::kAccentDeep));
        painter.setBrush(face);
        const double round = 0.35 * unit;
        painter.drawRoundedRect(QRectF(bar).adjusted(0, 0, 1, 1), round, round);
    }
    return image;
}

void RegisterFrameArt()
{
    const QSize button(kFrameButtonWidth, kFrameButtonHeight);
    RegisterUnkeptBitmap(IDB_VIEW_BACK, QSize(1250, 705), PaintViewBackground);
    RegisterBitmap(IDB_MINIMIZE, button, PaintMinimize);
    RegisterBitmap(IDB_MINIMIZE_HOVER, button, PaintMinimizeHover);
    RegisterBitmap(IDB_CLOSE, button, PaintClose);
    RegisterBitmap(IDB_CLOSE_HOVER, button, PaintCloseHover);
    RegisterPng(IDI_MAINFRAME, QSize(16, 16), PaintMainIcon);
}

} // namespace qx::art
