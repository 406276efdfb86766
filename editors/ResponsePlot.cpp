/*
 * Turns an output's filters and curves into the picture of the response graph. Layout must come
 * first, as it sets the plot rectangle and grid positions that the rest uses. BuildScene then
 * gathers what a redraw shows from the model, and Draw paints that scene inside the plot
 * rectangle; DrawAxes fills the whole client area and so has to run before Draw. The watermark,
 * the layer of grey curves and the last curve layout are kept between calls to save work.
 */
#include "editors/ResponsePlot.h"

#include "model/CurveTables.h"
#include "model/DeviceData.h"
#include "model/ModelLock.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/SharedGlobals.h"
#include "platform/Display.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <utility>

namespace {

// Margins of the plot inside the client area.
constexpr int kPlotLeft = 40, kPlotTop = 10, kPlotRight = 10, kPlotBottom = 20;

constexpr QRgb kFrameColour = qRgb(0, 180, 0);
constexpr QRgb kGridColour = qRgb(21, 100, 21);
constexpr QRgb kAreaColour = qRgb(68, 86, 98);
constexpr QRgb kAxisTextColour = qRgb(100, 100, 100);
constexpr QRgb kGreyCurveColour = qRgb(100, 100, 100);
constexpr QRgb kCaptionRimColour = qRgb(94, 104, 116);
constexpr QRgb kCaptionFillColour = qRgb(155, 155, 155);
constexpr int kGreyCurveWidth = 3;
constexpr int kCurveWidth = 2;
constexpr int kCaptionEm = 48;

constexpr std::array<int, ResponsePlot::kGridCount> kGridFreqs = {
    20,   30,   40,   50,   60,   70,   80,   90,   100,  200,  300,  400,  500, 600,
    700,  800,  900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

// The offset is how many pixels the text starts to the left of its frequency's position, so that
// it sits roughly under the grid line: "20K" starts 15 pixels before 20000, the shorter "1K" 8
// pixels before 1000.
struct AxisLabel {
    const char* text;
    int freq;
    int offset;
};
constexpr AxisLabel kFreqLabels[] = {
    {"30", 30, 8},      {"40", 40, 8},      {"50", 50, 8},     {"70", 70, 8},
    {"100", 100, 10},   {"200", 200, 10},   {"300", 300, 10},  {"500", 500, 10},
    {"700", 700, 10},   {"1K", 1000, 8},    {"2K", 2000, 8},   {"3K", 3000, 8},
    {"4K", 4000, 8},    {"5K", 5000, 8},    {"7K", 7000, 8},   {"10K", 10000, 10},
    {"20K", 20000, 15},
};

// The font of every text of the graph.
const QFont& GraphFont()
{
    // The shared font is used once it exists; until then a fallback is made on first need and
    // kept, so the returned reference stays valid.
    if (!g_fontArial12.IsNull())
        return g_fontArial12.qfont();
    static const QFont fallback = qx::MakeFont(QStringLiteral("Arial"), 12, 400);
    return fallback;
}

// GDI-style rectangles: right and bottom edges excluded, a 1-pixel border
// inside the rectangle.
void FillRect(QPainter& p, const CRect& r, QRgb colour)
{
    if (!r.IsRectEmpty())
        p.fillRect(qx::ToQRect(r), QColor::fromRgb(colour));
}

// For a rectangle from (0, 0) to (10, 5) the border is rows 0 and 4 and columns 0 and 9; the edges
// at 5 and 10 lie outside.
void FrameRect(QPainter& p, const CRect& r, QRgb colour)
{
    if (r.IsRectEmpty())
        return;
    FillRect(p, CRect(r.left, r.top, r.right, r.top + 1), colour);
    FillRect(p, CRect(r.left, r.bottom - 1, r.right, r.bottom), colour);
    FillRect(p, CRect(r.left, r.top, r.left + 1, r.bottom), colour);
    FillRect(p, CRect(r.right - 1, r.top, r.right, r.bottom), colour);
}

void Rectangle(QPainter& p, const CRect& r, QRgb pen, QRgb brush)
{
    // The fill covers the border's pixels as well, so the frame has to follow it.
    FillRect(p, r, brush);
    FrameRect(p, r, pen);
}

// The alignment of a band's label in its handle.
int LabelAlign(const Filter& band, const CRect& handle, const CRect& plot)
{
    // The first match wins: a handle that ends at the plot's right edge is left-aligned whatever
    // its frequency. Otherwise 20 gives right, 1000 gives centre and 20000 gives left.
    if (handle.right == plot.right)
        return Qt::AlignLeft;
    if (band.GetFreq() <= 20)
        return Qt::AlignRight;
    return band.GetFreq() < 20000 ? Qt::AlignHCenter : Qt::AlignLeft;
}

} // namespace

// Any index outside the outputs counts as not shown, so CurveShown is never asked about it.
int IsCurveShown(int k)
{
    return k >= 0 && k < kOutputCount ? CurveShown(k) : 0;
}

// ---------------------------------------------------------------------------
// Geometry

void ResponsePlot::Layout(int width, int height)
{
    m_rcClient = CRect(0, 0, width, height);
    // A client area of 500 by 300 gives a plot from (40, 10) to (490, 280), which is 450 wide and
    // 270 high.
    m_rcPlot = CRect(m_rcClient.left + kPlotLeft, m_rcClient.top + kPlotTop, m_rcClient.right - kPlotRight,
                     m_rcClient.bottom - kPlotBottom);
    const int w = m_rcPlot.Width();
    // FreqToX counts from the plot's left edge; adding the margin makes these client coordinates,
    // ready for Draw.
    for (int k = 0; k < kGridCount; ++k)
        m_nGridX[k] = kPlotLeft + FreqToX(kGridFreqs[std::size_t(k)], w);
}

void ResponsePlot::LayOutCurvesOf(DeviceData& data)
{
    // Nothing is laid out again for the same root and the same rectangle. The stored pointer
    // serves here only to be compared with the new one.
    if (&data == m_pCurvesLaidOut && m_rcPlot == m_rcCurvesLaidOut)
        return;
    data.LayoutOutputCurves(m_rcPlot.left, m_rcPlot.top, m_rcPlot.right, m_rcPlot.bottom);
    m_pCurvesLaidOut = &data;
    m_rcCurvesLaidOut = m_rcPlot;
}

qx::graph::Handles ResponsePlot::HandlesOf(const Filter& band) const
{
    qx::graph::BandPlace place;
    {
        // The lock covers only the copying of the band's values; the handle geometry is then
        // worked out from the copy without holding it.
        ModelLock lock;
        place = qx::graph::PlaceOf(band);
    }
    return qx::graph::Layout(place, m_rcPlot);
}

// ---------------------------------------------------------------------------
// The scene

ResponsePlot::Scene ResponsePlot::BuildScene(const DeviceData* data, OutputChannel& shown, int index,
                                             Filter* selected, int selPoint) const
{
    Scene scene;
    scene.drawn = true;
    scene.curveOutput = index;
    scene.curveColour = QRgb(g_clrOutCurve[shown.GetIndex()]);
    for (int k = 0; k < kOutputCount; ++k) {
        // The data test matters beyond this loop: with no root the list stays empty, and
        // DrawCurves uses data unchecked for each entry in the list.
        if (k != index && IsCurveShown(k) && data && data->GetOutput(k))
            scene.greyOutputs.push_back(k);
    }

    // The caller's selPoint may be left from an earlier band, so it is taken over only together
    // with a selected band.
    if (selected) {
        scene.selPoint = selPoint;
        scene.area.reserve(qx::graph::kAreaPoints);
        for (const CPoint& pt : qx::graph::AreaPolygon(selected->GetResponse(), m_rcPlot))
            scene.area << qx::ToQPoint(pt);
        const qx::graph::Handles handles = HandlesOf(*selected);
        // Only a parametric band whose frequency is not locked shows the two bandwidth handles.
        scene.widthHandles = selected->GetType() == Filter::kPeq && !selected->GetFreqLock();
        scene.widthLeft = handles.widthLeft;
        scene.widthRight = handles.widthRight;
        const COLORREF pen = shown.GetColor();
        // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are
        // moved one by one: 0x000000FF, pure red, becomes 0xFFFF0000.
        scene.widthRim = qRgb(GetRValue(pen), GetGValue(pen), GetBValue(pen));
        scene.valueText = selected->BuildLabel();
        scene.infoRect = handles.info;
    }

    // From the low-pass down to band 0, so that lower numbers lie on top.
    const Equaliser& eq = shown.GetEQ();
    const int n = eq.GetSize();
    for (int i = n - 1; i >= 0; --i) {
        const Filter* band = eq.GetAt(i);
        QString text;
        // Crossover filters go by a letter; the others go by their place counted from 1, so band 0
        // reads "1".
        if (band->GetType() == Filter::kHighPass)
            text = QStringLiteral("H");
        else if (band->GetType() == Filter::kLowPass)
            text = QStringLiteral("L");
        else
            text = QString::number(i + 1);
        const CRect handle = HandlesOf(*band).handle;
        // Compared by address, so the selected band must be the shown equaliser's own object for
        // its label to turn red.
        const bool isSelected = band == selected;
        scene.labels.push_back({text, handle, isSelected, isSelected ? qRgb(255, 0, 0) : qRgb(255, 255, 255),
                                LabelAlign(*band, handle, m_rcPlot)});
    }
    scene.caption = shown.UpdateAllBypassed() != 0;
    return scene;
}

// ---------------------------------------------------------------------------
// Painting

void ResponsePlot::DrawAxes(QPainter& p) const
{
    p.fillRect(qx::ToQRect(m_rcClient), Qt::black);
    p.setFont(GraphFont());
    p.setPen(QColor::fromRgb(kAxisTextColour));
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::black);
    // Only the top left corner places the text. The 200 by 100 box is merely room for it, and
    // TextDontClip lets longer text run over.
    const auto text = [&p](int x, int y, const char* s) {
        p.drawText(QRect(x, y, 200, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   QString::fromLatin1(s));
    };

    // Eight steps of 3 dB span +12 to -12. With a plot 270 high a step is 270 / 8 = 33, so "+9"
    // starts at y 33 and "0dB" at 4 * 33 = 132, a little above its grid line at 145.
    const int h = m_rcPlot.Height() / 8;
    static const char* const kLevels[] = {"+9", "+6", "+3", "0dB", "-3", "-6", "-9"};
    text(6, m_rcClient.top + 5, "+12");
    for (int i = 0; i < 7; ++i)
        text(6, (i + 1) * h, kLevels[i]);
    text(6, m_rcPlot.Height(), "-12");

    const int w = m_rcPlot.Width();
    text(30, m_rcPlot.bottom, "20");
    // Uses the same mapping as the grid lines in Layout, so labels and lines stay together at any
    // width.
    for (const AxisLabel& label : kFreqLabels)
        text(kPlotLeft + FreqToX(label.freq, w) - label.offset, m_rcPlot.bottom, label.text);
    p.setBackgroundMode(Qt::TransparentMode);
}

void ResponsePlot::Draw(QPainter& p, const Scene& scene, const DeviceData* data, const OutputChannel& shown)
{
    p.save();
    // The buffer still holds the axes from an earlier DrawAxes; the clip keeps the plot from
    // painting over them.
    p.setClipRect(qx::ToQRect(m_rcPlot));
    p.setRenderHint(QPainter::Antialiasing, false);

    // Wipes the previous plot. All that follows is painted back to front: watermark, band area,
    // grid, curves, labels, bandwidth handles and the value text.
    Rectangle(p, m_rcPlot, kFrameColour, qRgb(0, 0, 0));

    // Loaded at the first draw and then reused.
    if (m_watermark.isNull())
        m_watermark = qx::LoadBitmapImage(IDB_GRAPH_WATERMARK);
    p.drawImage(kWatermarkX, kWatermarkY, m_watermark);

    if (!scene.area.isEmpty()) {
        p.setPen(QColor::fromRgb(kAreaColour));
        p.setBrush(QColor::fromRgb(kAreaColour));
        p.drawPolygon(scene.area);
    }

    const int top = m_rcPlot.top, bottom = m_rcPlot.bottom;
    // Starts at 1, so the 20 entry gets no line of its own. The lines stop one pixel short at both
    // ends to spare the frame.
    for (int k = 1; k < kGridCount; ++k)
        FillRect(p, CRect(m_nGridX[k], top + 1, m_nGridX[k] + 1, bottom - 1), kGridColour);
    const int h = m_rcPlot.Height();
    for (int t = 1; t <= 8; ++t) {
        const int y = top + int(h / 8.0 * t);
        FillRect(p, CRect(m_rcPlot.left + 1, y, m_rcPlot.right - 1, y + 1), kGridColour);
    }

    DrawCurves(p, scene, data, shown);

    p.setFont(GraphFont());
    p.setBackgroundMode(Qt::TransparentMode);
    for (const Label& label : scene.labels) {
        p.setPen(QColor::fromRgb(label.colour));
        p.drawText(qx::ToQRect(label.rect), label.align | Qt::AlignVCenter | Qt::TextSingleLine, label.text);
    }

    if (scene.widthHandles) {
        Rectangle(p, scene.widthLeft, scene.widthRim, kAreaColour);
        Rectangle(p, scene.widthRight, scene.widthRim, kAreaColour);
    }

    if (scene.selPoint >= 0) {
        p.setPen(QColor(255, 0, 0));
        p.drawText(qx::ToQRect(scene.infoRect), Qt::AlignCenter | Qt::TextSingleLine, scene.valueText);
    }
    p.restore();
}

void ResponsePlot::DrawCurves(QPainter& p, const Scene& scene, const DeviceData* data, const OutputChannel& shown)
{
    // The grey curves change only when another output changes, not while a
    // band of this one is dragged: they are drawn into a layer of their own,
    // which is kept while the curves it shows stay the same.
    std::vector<float> key;
    key.reserve(scene.greyOutputs.size() * kResponsePoints * 2 + 4);
    // The key lists all that the grey layer depends on: the plot rectangle, then for each grey
    // output a mark and its curve points. A resized plot therefore redraws the layer too.
    key.insert(key.end(), {float(m_rcPlot.left), float(m_rcPlot.top), float(m_rcPlot.right),
                           float(m_rcPlot.bottom)});
    for (int k : scene.greyOutputs) {
        OutputChannel* out = data->GetOutput(k);
        // Brings the points up to date before they go into the key; the DrawCurve calls for the
        // layer further down rely on this as well.
        out->RecalcCurve();
        // The mark tells whose points follow: output 0 gives -1, output 3 gives -4.
        key.push_back(float(-1 - k));
        for (const FloatPoint& pt : out->m_ptfCurve)
            key.insert(key.end(), {pt.x, pt.y});
    }
    if (key != m_greyKey) {
        m_greyKey = std::move(key);
        // Dropped first, so that with no grey outputs left the layer stays null and the old curves
        // vanish.
        m_greyLayer = QImage();
        if (!scene.greyOutputs.empty()) {
            m_greyLayer = QImage(qx::ToQSize(m_rcPlot.Size()), QImage::Format_ARGB32_Premultiplied);
            m_greyLayer.fill(Qt::transparent);
            QPainter layer(&m_greyLayer);
            // Curve points are in client coordinates while the layer covers only the plot; the
            // shift puts the plot's top left corner at (0, 0) of the layer.
            layer.translate(-m_rcPlot.left, -m_rcPlot.top);
            const QPen grey(QColor::fromRgb(kGreyCurveColour), kGreyCurveWidth, Qt::SolidLine, Qt::SquareCap);
            for (int k : scene.greyOutputs)
                DrawCurve(layer, *data->GetOutput(k), grey);
        }
    }
    if (!m_greyLayer.isNull())
        p.drawImage(m_rcPlot.left, m_rcPlot.top, m_greyLayer);

    // Drawn directly on each redraw, since this is the curve a drag changes, and after the layer
    // so that it lies above the grey ones.
    DrawCurve(p, shown, QPen(ArgbColor(scene.curveColour), kCurveWidth, Qt::SolidLine, Qt::SquareCap));
    if (scene.caption)
        DrawBypassCaption(p);
}

void ResponsePlot::DrawCurve(QPainter& p, const OutputChannel& out, const QPen& pen)
{
    // One anti-aliased segment per pair of points: the stroker's joins of a
    // 241-point poly-line cost several times the drawing itself, and square
    // caps close the joints at this width.
    std::array<QLineF, kResponsePoints - 1> segments;
    // The points are used as they stand, already in pixels. Joining neighbours makes one segment
    // fewer than there are points: 241 points give 240 segments.
    for (int i = 0; i + 1 < kResponsePoints; ++i)
        segments[std::size_t(i)] = QLineF(out.m_ptfCurve[i].x, out.m_ptfCurve[i].y, out.m_ptfCurve[i + 1].x,
                                          out.m_ptfCurve[i + 1].y);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
    p.drawLines(segments.data(), int(segments.size()));
    p.restore();
}

namespace {

QFont BypassCaptionFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    // Qt goes through the families in order and takes a glyph the first one lacks from the next,
    // which lets one font serve both caption texts.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Zen Hei")});
    // A size in pixels does not change with the screen's resolution setting, as one in points
    // would.
    font.setPixelSize(kCaptionEm);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

QString ResponsePlot::BypassCaptionText()
{
    return Chinese() ? QStringLiteral("直通") : QStringLiteral("All Bypass");
}

QRectF ResponsePlot::BypassCaptionRect() const
{
    // Measured with the very font and text that DrawBypassCaption draws, so the rectangle fits the
    // caption in either language.
    const QFontMetricsF metrics(BypassCaptionFont());
    const QString text = BypassCaptionText();
    const double width = metrics.horizontalAdvance(text);
    return QRectF(m_rcPlot.Width() / 2 - width / 2.0, m_rcPlot.Height() / 3, width,
                  metrics.ascent() + metrics.descent());
}

void ResponsePlot::DrawBypassCaption(QPainter& p) const
{
    const QRectF place = BypassCaptionRect();
    QPainterPath path;
    // addText expects the baseline, not the top of the text, hence the ascent added to the
    // rectangle's top.
    path.addText(QPointF(place.left(), place.top() + QFontMetricsF(BypassCaptionFont()).ascent()), BypassCaptionFont(),
                 BypassCaptionText());

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor rim = QColor::fromRgb(kCaptionRimColour);
    rim.setAlpha(32);
    // Seven faint strokes lie over one another. The widest reaches 3.5 pixels from the outline and
    // the narrowest half a pixel, so the rim is densest at the letters and fades outwards.
    for (int width = 1; width <= 7; ++width)
        p.strokePath(path, QPen(rim, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Comes last to cover the half of the strokes that falls inside the letters.
    p.fillPath(path, QColor::fromRgb(kCaptionFillColour));
    p.restore();
}
