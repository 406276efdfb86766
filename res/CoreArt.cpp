#include "res/CoreArt.h"

#include "platform/Resources.h"
#include "res/ArtKit.h"
#include "res/ResourceIds.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

namespace qx::art {

QImage PaintHandCursor()
{
    QImage image = AlphaCanvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A hand pointing up: the index finger, three folded fingers, the palm and
    // the thumb, as one outline.
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8.5, 0.5, 6, 17), 3, 3);          // index finger
    hand.addRoundedRect(QRectF(13.5, 8.5, 5, 10), 2.5, 2.5);     // middle finger
    hand.addRoundedRect(QRectF(17.5, 9.5, 5, 9), 2.5, 2.5);      // ring finger
    hand.addRoundedRect(QRectF(21.5, 10.5, 5, 9), 2.5, 2.5);     // little finger
    hand.addRoundedRect(QRectF(8.5, 13.5, 18, 15), 5, 5);        // palm
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-3, -2.5, 10, 5), 2.5, 2.5);
    hand.addPath(QTransform().translate(7, 19).rotate(40).map(thumb));
    hand.setFillRule(Qt::WindingFill);
    hand = hand.simplified();

    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    // The creases of the folded fingers.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    for (qreal x : {14.5, 18.5, 22.5})
        p.drawLine(QPointF(x, 10.5), QPointF(x, 14.5));
    return image;
}

QImage PaintFaderChannel()
{
    constexpr int kWidth = 18, kHeight = 76;
    QImage image = OpaqueCanvas(kWidth, kHeight, pal::kPanel);
    QPainter p(&image);

    // The slot the thumb runs in, centred under the thumb (x 3..16).
    p.fillRect(QRect(8, 10, 4, 56), QColor::fromRgb(pal::kBevelDark));
    p.fillRect(QRect(9, 11, 2, 54), QColor::fromRgb(pal::kGroove));
    p.fillRect(QRect(11, 11, 1, 55), QColor::fromRgb(pal::kBevelLight));
    p.fillRect(QRect(8, 65, 4, 1), QColor::fromRgb(pal::kBevelLight));

    // Ticks on both sides at every sixth of the travel (thumb centre y 15..58);
    // the middle one, 0 dB, is brighter.
    for (int k = 0; k <= 6; ++k) {
        const int y = 15 + 43 * k / 6;
        const QColor colour = QColor::fromRgb(k == 3 ? pal::kText : pal::kTick);
        p.fillRect(QRect(2, y, 4, 1), colour);
        p.fillRect(QRect(14, y, 4, 1), colour);
    }
    return image;
}

namespace {

struct ThumbColours {
    QRgb top, middle, bottom; // body, from the top row to the bottom row
    QRgb rim;                 // outline
    QRgb line;                // centre line
    QRgb grip;                // grip grooves
};

// A rounded cap, 14 x 27, on the colour key, drawn pixel by pixel so that no
// edge blends into the key.
QImage PaintThumb(const ThumbColours& c)
{
    constexpr int kWidth = 14, kHeight = 27, kCentre = 13;
    QImage image = KeyedCanvas(kWidth, kHeight);
    auto mix = [](QRgb a, QRgb b, double t) {
        auto ch = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
        return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
    };
    for (int y = 0; y < kHeight; ++y) {
        const int inset = (y == 0 || y == kHeight - 1) ? 2 : (y == 1 || y == kHeight - 2) ? 1 : 0;
        const QRgb row = y <= kCentre ? mix(c.top, c.middle, double(y) / kCentre)
                                      : mix(c.middle, c.bottom, double(y - kCentre) / (kHeight - 1 - kCentre));
        for (int x = inset; x < kWidth - inset; ++x) {
            const bool edge = x == inset || x == kWidth - 1 - inset || y == 0 || y == kHeight - 1;
            QRgb pixel;
            if (edge)
                pixel = c.rim;
            else if (y == kCentre)
                pixel = c.line;
            else if ((y == 8 || y == 10 || y == 16 || y == 18) && x >= 3 && x <= 10)
                pixel = c.grip;
            else
                pixel = Shade(row, 1.08 - 0.025 * std::abs(x - 5)); // metallic sheen
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

constexpr ThumbColours kThumb{0xFF7A818C, 0xFF4A505A, 0xFF2A2E35, pal::kBevelDark, pal::kText, pal::kPanel};

} // namespace

QImage PaintFaderThumb()
{
    return PaintThumb(kThumb);
}

QImage PaintFaderThumbGrey()
{
    return PaintThumb({0xFFA0A0A0, 0xFF787878, 0xFF555555, 0xFF303030, 0xFFE0E0E0, 0xFF5A5A5A});
}

QImage PaintFaderThumbActive()
{
    ThumbColours active = kThumb;
    active.rim = pal::kAccent;
    active.line = pal::kAccent;
    return PaintThumb(active);
}

void RegisterCoreArt()
{
    RegisterCursor(IDC_HAND, QSize(32, 32), [] {
        return QCursor(QPixmap::fromImage(PaintHandCursor()), kHandHotspot.x(), kHandHotspot.y());
    });
    RegisterBitmap(IDB_EQ_CHANNEL, QSize(18, 76), PaintFaderChannel);
    RegisterBitmap(IDB_EQ_THUMB, QSize(14, 27), PaintFaderThumb);
    RegisterBitmap(IDB_EQ_THUMB_GREY, QSize(14, 27), PaintFaderThumbGrey);
    RegisterBitmap(IDB_EQ_THUMB_ACTIVE, QSize(14, 27), PaintFaderThumbActive);
}

} // namespace qx::art
