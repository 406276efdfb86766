/*
 * Makes the canvases and draws the faces and captions that the art painters build on. ButtonFace
 * makes a canvas and calls DrawButtonFace, which shades the standard colours and leaves gradient
 * and bevel to DrawFace. The functions keep no state of their own; those given a painter draw
 * straight onto it.
 */
#include "res/ArtKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace qx::art {

QImage OpaqueCanvas(int width, int height, QRgb fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QImage KeyedCanvas(int width, int height)
{
    return OpaqueCanvas(width, height, pal::kKey);
}

QImage AlphaCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QRgb Shade(QRgb colour, double factor)
{
    // Adding 0.5 rounds to the nearest whole value. At factor 1.1 a channel of 200 becomes 220,
    // and 240 would be 264 and is held at 255. Alpha is passed on unscaled.
    auto channel = [factor](int c) { return std::clamp(int(c * factor + 0.5), 0, 255); };
    return qRgba(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)),
                 qAlpha(colour));
}

void DrawFace(QPainter& painter, const QRect& rect, QRgb top, QRgb bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgb(top));
    gradient.setColorAt(1, QColor::fromRgb(bottom));
    painter.fillRect(rect, gradient);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), QColor::fromRgb(pal::kBevelLight));
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), QColor::fromRgb(pal::kBevelLight));
    // The dark edges come last, so they own the top right and bottom left corners, where they
    // cross the light ones.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), QColor::fromRgb(pal::kBevelDark));
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), QColor::fromRgb(pal::kBevelDark));
}

void Fill(QPainter& painter, const QRect& rect, QRgb colour)
{
    painter.fillRect(rect, QColor::fromRgb(colour));
}

void DrawButtonFace(QPainter& painter, const QRect& rect, bool hover)
{
    const double shade = hover ? kHoverShade : 1.0;
    DrawFace(painter, rect, Shade(pal::kFaceTop, shade), Shade(pal::kFaceBottom, shade));
    if (hover) {
        painter.setPen(QColor::fromRgb(pal::kAccent));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
        // -1. The painter's current brush would fill the inside, so it must be unset to keep the
        // face visible.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

QImage ButtonFace(int width, int height, bool hover)
{
    QImage image = OpaqueCanvas(width, height, pal::kPanel);
    QPainter painter(&image);
    DrawButtonFace(painter, image.rect(), hover);
    return image;
}

void DrawCaption(QPainter& painter, const QRect& rect, const QString& text, bool chinese,
                 int pixelSize, QRgb colour, Qt::Alignment align)
{
    QFont font(chinese ? QStringLiteral("WenQuanYi Zen Hei") : QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(!chinese);
    // Saved and restored so that the caption's font and pen do not leak into the caller's later
    // drawing.
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(colour));
    painter.drawText(rect, int(align) | Qt::TextSingleLine, text);
    painter.restore();
}

} // namespace qx::art
