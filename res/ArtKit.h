#pragma once
// Small drawing helpers shared by the painters of the program's art, so that
// every family of art gets the same canvases, faces and captions.
#include "res/Palette.h"

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace qx::art {

// An opaque canvas filled with one colour.
QImage OpaqueCanvas(int width, int height, QRgb fill);
// A colour-keyed canvas: opaque and filled with the key colour, so pixel (0, 0)
// holds the key as long as the painter leaves that corner alone.
QImage KeyedCanvas(int width, int height);
// A fully transparent canvas with alpha (PNG art and cursors).
QImage AlphaCanvas(int width, int height);

// A colour with its channels scaled by factor (> 1 lightens), limited to 255.
QRgb Shade(QRgb colour, double factor);

// The face of a button or panel inside rect: the vertical gradient from top to
// bottom with a one-pixel bevel (light top and left, dark bottom and right).
void DrawFace(QPainter& painter, const QRect& rect, QRgb top = pal::kFaceTop,
              QRgb bottom = pal::kFaceBottom);

// A rectangle filled with one colour.
void Fill(QPainter& painter, const QRect& rect, QRgb colour);

// How much a face under the pointer is lightened.
constexpr double kHoverShade = 1.1;
// A button face inside rect: the standard gradient, lightened with an accent
// rim under the pointer.
void DrawButtonFace(QPainter& painter, const QRect& rect, bool hover);
// The same face as an image of its own, width x height.
QImage ButtonFace(int width, int height, bool hover);

// A caption drawn into art, centred in rect (or aligned as given): Latin
// captions in Liberation Sans Bold, Chinese captions in WenQuanYi Zen Hei,
// pixelSize in pixels.
void DrawCaption(QPainter& painter, const QRect& rect, const QString& text, bool chinese,
                 int pixelSize, QRgb colour = pal::kText, Qt::Alignment align = Qt::AlignCenter);

} // namespace qx::art
