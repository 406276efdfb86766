#include "res/VersionArt.h"

#include "platform/Resources.h"
#include "res/ArtKit.h"
#include "res/ResourceIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace qx::art {

namespace {

constexpr int kWidth = 134, kHeight = 91;

// The box: a bevelled face with a dark front strip along its bottom.
constexpr QRect kBox(9, 40, 116, 38);
constexpr QRect kFront(13, 62, 108, 12);

// A round output jack: a dark ring around a lit centre.
void DrawJack(QPainter& painter, QPointF centre, QRgb lit)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(pal::kBevelLight));
    painter.drawEllipse(centre, 4.5, 4.5);
    painter.setBrush(QColor::fromRgb(pal::kGroove));
    painter.drawEllipse(centre, 3.5, 3.5);
    painter.setBrush(QColor::fromRgb(lit));
    painter.drawEllipse(centre, 1.6, 1.6);
}

// The response curve over the box: a gentle bass lift, a dip in the middle
// and a roll-off at the top, drawn in the accent with a soft glow below.
QPainterPath Curve()
{
    QPainterPath path;
    for (int x = 12; x <= 122; ++x) {
        const double t = (x - 12) / 110.0;
        const double y = 22 - 7 * std::exp(-std::pow((t - 0.12) / 0.12, 2)) + 5 * std::exp(-std::pow((t - 0.5) / 0.12, 2)) -
                         4 * std::exp(-std::pow((t - 0.78) / 0.09, 2)) + 10 * std::pow(std::max(0.0, t - 0.88) / 0.12, 2);
        if (x == 12)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

} // namespace

QImage PaintVersionPicture()
{
    QImage image = OpaqueCanvas(kWidth, kHeight, pal::kPageGround);
    QPainter painter(&image);

    // A grid of faint level lines behind the curve.
    painter.setPen(QColor::fromRgb(Shade(pal::kPanel, 1.2)));
    for (int y = 8; y <= 34; y += 7)
        painter.drawLine(8, y, kWidth - 9, y);
    for (int x = 12; x <= 122; x += 22)
        painter.drawLine(x, 6, x, 34);

    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath curve = Curve();
    painter.setPen(QPen(QColor::fromRgb(pal::kAccentDeep), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(curve);
    painter.setPen(QPen(QColor::fromRgb(pal::kAccent), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(curve);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The box with its shadow, face and front strip.
    painter.fillRect(kBox.translated(2, 3), QColor::fromRgb(pal::kGroove));
    DrawFace(painter, kBox);
    painter.fillRect(kFront, QColor::fromRgb(pal::kGroove));
    painter.fillRect(QRect(kBox.left() + 1, kBox.top() + 1, kBox.width() - 2, 2), QColor::fromRgb(pal::kAccentDeep));

    // The mark of the program (three rising bars) and a power lamp on the face.
    const int heights[3] = {7, 12, 9};
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRect(17 + i * 5, 57 - heights[i], 3, heights[i]), QColor::fromRgb(pal::kAccent));
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(114, 50), 5);
    glow.setColorAt(0, QColor::fromRgb(pal::kLampOn));
    glow.setColorAt(1, QColor::fromRgb(Shade(pal::kLampOn, 0.35)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(114, 50), 3, 3);

    // A row of small vents between the mark and the lamp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int x = 40; x <= 100; x += 5)
        painter.fillRect(QRect(x, 47, 2, 8), QColor::fromRgb(pal::kGroove));

    // The eight outputs, lit in the group colours.
    painter.setRenderHint(QPainter::Antialiasing);
    for (int j = 0; j < 8; ++j)
        DrawJack(painter, QPointF(20.5 + j * 13.5, 68), pal::kGroupColours[std::size_t(j)]);
    return image;
}

void RegisterVersionArt()
{
    RegisterBitmap(IDB_VERSION_PICTURE, QSize(kWidth, kHeight), PaintVersionPicture);
}

} // namespace qx::art
