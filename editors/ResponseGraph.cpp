#include "editors/ResponseGraph.h"

#include "model/CurveTables.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/OutputGroups.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/ScreenState.h"
#include "model/wire/SendFrame.h"
#include "platform/Display.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcGraph, "quorix.graph")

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

constexpr std::array<int, ResponseGraph::kGridCount> kGridFreqs = {
    20,   30,   40,   50,   60,   70,   80,   90,   100,  200,  300,  400,  500, 600,
    700,  800,  900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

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

bool IsCrossover(const Filter& band)
{
    return band.GetType() == Filter::kHighPass || band.GetType() == Filter::kLowPass;
}

// The font of every text of the graph.
const QFont& GraphFont()
{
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
    FillRect(p, r, brush);
    FrameRect(p, r, pen);
}

// The alignment of a band's label in its handle.
int LabelAlign(const Filter& band, const CRect& handle, const CRect& plot)
{
    if (handle.right == plot.right)
        return Qt::AlignLeft;
    if (band.GetFreq() <= 20)
        return Qt::AlignRight;
    return band.GetFreq() < 20000 ? Qt::AlignHCenter : Qt::AlignLeft;
}

} // namespace

int IsCurveShown(int k)
{
    return k >= 0 && k < kOutputCount ? CurveShown(k) : 0;
}

ResponseGraph::ResponseGraph(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    LoadCursors();
}

ResponseGraph::~ResponseGraph()
{
    m_pOwner = nullptr;
    KillTimer(kNotifyTimer);
}

// ---------------------------------------------------------------------------
// Binding

void ResponseGraph::SetOwner(qx::Wnd* owner)
{
    m_pOwner = owner;
}

void ResponseGraph::SetData(DeviceData* data, int type)
{
    if (data != m_pData)
        m_pointer.clear();
    m_pData = data;
    m_pOutputArray = data ? &data->GetOutputArray() : nullptr;
    LayoutPlot();
    // Laying the curves out computes every band's response: once per model
    // and plot.
    if (data && type == kTypeOutputs && (data != m_pCurvesLaidOut || m_rcPlot != m_rcCurvesLaidOut)) {
        data->LayoutOutputCurves(m_rcPlot.left, m_rcPlot.top, m_rcPlot.right, m_rcPlot.bottom);
        m_pCurvesLaidOut = data;
        m_rcCurvesLaidOut = m_rcPlot;
    }
}

void ResponseGraph::SelectOutput(int i)
{
    if (i < 0 || i >= kOutputCount || !m_pData) {
        qCWarning(lcGraph, "SelectOutput(%d) ignored: no such output", i);
        return;
    }
    m_pCurOutput = m_pData->GetOutput(i);
    m_pCurEQ = &m_pCurOutput->GetEQ();
    m_pSelBand = nullptr;
    m_nMode = kTypeOutputs;
    m_nCurveCode = kCurveCodeBase + i;
    m_nCurOutput = i;
    Refresh(-1);
}

void ResponseGraph::SetMode(int mode)
{
    m_nMode = mode;
    Refresh(-1);
}

void ResponseGraph::Refresh(int index)
{
    if (index < -1 || index > kLastPoint) {
        qCWarning(lcGraph, "Refresh(%d): no such point, redrawn without a new selection", index);
        index = -1;
    }
    m_nHighlight = index;
    ApplySelection();
    RedrawPlot();
}

void ResponseGraph::ClearSelection()
{
    m_pSelBand = nullptr;
    Refresh(-1);
}

bool ResponseGraph::TakeRelease()
{
    return std::exchange(m_bReleased, 0) != 0;
}

bool ResponseGraph::CanDraw() const
{
    return m_nMode == kTypeOutputs && m_pCurOutput && (FrameMode() == 1 || FrameMode() == 2);
}

bool ResponseGraph::CanTrack() const
{
    return m_nMode == kTypeOutputs && m_pCurEQ;
}

// ---------------------------------------------------------------------------
// Layout and buffer

void ResponseGraph::LayoutPlot()
{
    m_rcWindow = WindowRect();
    m_rcClient = CRect(0, 0, width(), height());
    m_rcPlot = CRect(m_rcClient.left + kPlotLeft, m_rcClient.top + kPlotTop,
                     m_rcClient.right - kPlotRight, m_rcClient.bottom - kPlotBottom);
    const int w = m_rcPlot.Width();
    for (int k = 0; k < kGridCount; ++k)
        m_nGridX[k] = kPlotLeft + FreqToX(kGridFreqs[std::size_t(k)], w);
    SetTimer(kNotifyTimer, kNotifyTimerMs);
}

CRect ResponseGraph::WindowRect() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return CRect(origin.x(), origin.y(), origin.x() + width(), origin.y() + height());
}

void ResponseGraph::EnsureBuffer()
{
    if (!m_buffer.isNull() && m_buffer.size() == size())
        return;
    m_buffer = QImage(size(), QImage::Format_RGB32);
    QPainter painter(&m_buffer);
    DrawAxes(painter);
}

void ResponseGraph::RedrawPlot()
{
    if (!CanDraw() || width() <= 0 || height() <= 0)
        return;
    if (!isVisible()) {
        m_bPlotStale = true;
        return;
    }
    m_bPlotStale = false;
    const bool fresh = m_buffer.isNull() || m_buffer.size() != size();
    EnsureBuffer();
    {
        QPainter painter(&m_buffer);
        DrawOutputPlot(painter);
    }
    // Drawn now, not when the event loop next runs: the drag and the edits
    // see the graph follow at once.
    repaint(fresh ? rect() : qx::ToQRect(m_rcPlot));
}

void ResponseGraph::FlushPlot()
{
    if (!CanDraw() || width() <= 0 || height() <= 0)
        return;
    if (!m_bPlotStale && !m_buffer.isNull() && m_buffer.size() == size())
        return;
    m_bPlotStale = false;
    EnsureBuffer();
    QPainter buffer(&m_buffer);
    DrawOutputPlot(buffer);
}

void ResponseGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!CanDraw()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    FlushPlot();
    painter.drawImage(0, 0, m_buffer);
}

// ---------------------------------------------------------------------------
// Drawing

void ResponseGraph::DrawAxes(QPainter& p)
{
    p.fillRect(qx::ToQRect(m_rcClient), Qt::black);
    p.setFont(GraphFont());
    p.setPen(QColor::fromRgb(kAxisTextColour));
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::black);
    const auto text = [&p](int x, int y, const char* s) {
        p.drawText(QRect(x, y, 200, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   QString::fromLatin1(s));
    };

    const int h = m_rcPlot.Height() / 8;
    static const char* const kLevels[] = {"+9", "+6", "+3", "0dB", "-3", "-6", "-9"};
    text(6, m_rcClient.top + 5, "+12");
    for (int i = 0; i < 7; ++i)
        text(6, (i + 1) * h, kLevels[i]);
    text(6, m_rcPlot.Height(), "-12");

    const int w = m_rcPlot.Width();
    text(30, m_rcPlot.bottom, "20");
    for (const AxisLabel& label : kFreqLabels)
        text(kPlotLeft + FreqToX(label.freq, w) - label.offset, m_rcPlot.bottom, label.text);
    p.setBackgroundMode(Qt::TransparentMode);
}

void ResponseGraph::ApplySelection()
{
    if (m_nHighlight >= 0) {
        if (Filter* band = m_pCurEQ ? m_pCurEQ->GetAt(m_nHighlight) : nullptr) {
            m_pSelBand = band;
            m_nSelPoint = m_nHighlight;
        }
    } else {
        m_nHighlight = -1;
    }
}

ResponseGraph::PlotScene ResponseGraph::BuildScene() const
{
    PlotScene scene;
    if (!m_pCurOutput || !m_pCurEQ)
        return scene;
    scene.drawn = true;
    scene.curveOutput = m_nCurOutput;
    for (int k = 0; k < kOutputCount; ++k) {
        if (k != m_nCurOutput && IsCurveShown(k) && m_pData && m_pData->GetOutput(k))
            scene.greyOutputs.push_back(k);
    }

    Filter* sel = m_pSelBand;
    if (sel) {
        scene.selPoint = m_nSelPoint;
        scene.area = true;
        const qx::graph::Handles handles = HandlesOf(*sel);
        scene.widthHandles = sel->GetType() == Filter::kPeq && !sel->GetFreqLock();
        scene.widthLeft = handles.widthLeft;
        scene.widthRight = handles.widthRight;
        scene.valueText = sel->BuildLabel();
        scene.infoRect = handles.info;
    }

    // From the low-pass down to band 0, so that lower numbers lie on top.
    const int n = m_pCurEQ->GetSize();
    for (int i = n - 1; i >= 0; --i) {
        const Filter* band = m_pCurEQ->GetAt(i);
        QString text;
        if (band->GetType() == Filter::kHighPass)
            text = QStringLiteral("H");
        else if (band->GetType() == Filter::kLowPass)
            text = QStringLiteral("L");
        else
            text = QString::number(i + 1);
        const CRect handle = HandlesOf(*band).handle;
        scene.labels.push_back({text, handle, band == sel, LabelAlign(*band, handle, m_rcPlot)});
    }
    scene.caption = m_pCurOutput->UpdateAllBypassed() != 0;
    return scene;
}

void ResponseGraph::DrawOutputPlot(QPainter& p)
{
    if (!m_pCurOutput)
        return;
    ++m_nPlotDraws;
    ApplySelection();
    m_pCurOutput->RecalcCurve();
    m_scene = BuildScene();

    p.save();
    p.setClipRect(qx::ToQRect(m_rcPlot));
    p.setRenderHint(QPainter::Antialiasing, false);

    Rectangle(p, m_rcPlot, kFrameColour, qRgb(0, 0, 0));

    if (m_watermark.isNull())
        m_watermark = qx::LoadBitmapImage(IDB_GRAPH_WATERMARK);
    p.drawImage(kWatermarkX, kWatermarkY, m_watermark);

    if (m_scene.area) {
        QPolygon area;
        area.reserve(qx::graph::kAreaPoints);
        for (const CPoint& pt : qx::graph::AreaPolygon(m_pSelBand->GetResponse(), m_rcPlot))
            area << qx::ToQPoint(pt);
        p.setPen(QColor::fromRgb(kAreaColour));
        p.setBrush(QColor::fromRgb(kAreaColour));
        p.drawPolygon(area);
    }

    const int top = m_rcPlot.top, bottom = m_rcPlot.bottom;
    for (int k = 1; k < kGridCount; ++k)
        FillRect(p, CRect(m_nGridX[k], top + 1, m_nGridX[k] + 1, bottom - 1), kGridColour);
    const int h = m_rcPlot.Height();
    for (int t = 1; t <= 8; ++t) {
        const int y = top + int(h / 8.0 * t);
        FillRect(p, CRect(m_rcPlot.left + 1, y, m_rcPlot.right - 1, y + 1), kGridColour);
    }

    DrawOutputCurves(p, m_scene);

    p.setFont(GraphFont());
    p.setBackgroundMode(Qt::TransparentMode);
    for (const Label& label : m_scene.labels) {
        p.setPen(label.selected ? QColor(255, 0, 0) : QColor(255, 255, 255));
        p.drawText(qx::ToQRect(label.rect), label.align | Qt::AlignVCenter | Qt::TextSingleLine,
                   label.text);
    }

    if (m_scene.widthHandles) {
        const COLORREF pen = m_pCurOutput->GetColor();
        const QRgb penRgb = qRgb(GetRValue(pen), GetGValue(pen), GetBValue(pen));
        Rectangle(p, m_scene.widthLeft, penRgb, kAreaColour);
        Rectangle(p, m_scene.widthRight, penRgb, kAreaColour);
    }

    if (m_pSelBand) {
        p.setPen(QColor(255, 0, 0));
        p.drawText(qx::ToQRect(m_scene.infoRect), Qt::AlignCenter | Qt::TextSingleLine,
                   m_scene.valueText);
    }
    p.restore();
}

void ResponseGraph::DrawOutputCurves(QPainter& p, const PlotScene& scene)
{
    // The grey curves change only when another output changes, not while a
    // band of this one is dragged: they are drawn into a layer of their own,
    // which is kept while the curves it shows stay the same.
    std::vector<float> key;
    key.reserve(scene.greyOutputs.size() * kResponsePoints * 2 + 4);
    key.insert(key.end(), {float(m_rcPlot.left), float(m_rcPlot.top), float(m_rcPlot.right),
                           float(m_rcPlot.bottom)});
    for (int k : scene.greyOutputs) {
        OutputChannel* out = m_pData->GetOutput(k);
        out->RecalcCurve();
        key.push_back(float(-1 - k));
        for (const FloatPoint& pt : out->m_ptfCurve)
            key.insert(key.end(), {pt.x, pt.y});
    }
    if (key != m_greyKey) {
        m_greyKey = std::move(key);
        m_greyLayer = QImage();
        if (!scene.greyOutputs.empty()) {
            m_greyLayer = QImage(qx::ToQSize(m_rcPlot.Size()), QImage::Format_ARGB32_Premultiplied);
            m_greyLayer.fill(Qt::transparent);
            QPainter layer(&m_greyLayer);
            layer.translate(-m_rcPlot.left, -m_rcPlot.top);
            const QPen grey(QColor::fromRgb(kGreyCurveColour), kGreyCurveWidth, Qt::SolidLine, Qt::SquareCap);
            for (int k : scene.greyOutputs)
                DrawCurve(layer, *m_pData->GetOutput(k), grey);
        }
    }
    if (!m_greyLayer.isNull())
        p.drawImage(m_rcPlot.left, m_rcPlot.top, m_greyLayer);

    DrawCurve(p, *m_pCurOutput,
              QPen(ArgbColor(g_clrOutCurve[m_pCurOutput->GetIndex()]), kCurveWidth, Qt::SolidLine, Qt::SquareCap));
    if (scene.caption)
        DrawBypassCaption(p);
}

void ResponseGraph::DrawCurve(QPainter& p, const OutputChannel& out, const QPen& pen)
{
    // One anti-aliased segment per pair of points: the stroker's joins of a
    // 241-point poly-line cost several times the drawing itself, and square
    // caps close the joints at this width.
    std::array<QLineF, kResponsePoints - 1> segments;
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
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPixelSize(kCaptionEm);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

QString ResponseGraph::BypassCaptionText()
{
    return Chinese() ? QStringLiteral("直通") : QStringLiteral("All Bypass");
}

QRectF ResponseGraph::BypassCaptionRect() const
{
    const QFontMetricsF metrics(BypassCaptionFont());
    const QString text = BypassCaptionText();
    const double width = metrics.horizontalAdvance(text);
    return QRectF(m_rcPlot.Width() / 2 - width / 2.0, m_rcPlot.Height() / 3, width,
                  metrics.ascent() + metrics.descent());
}

void ResponseGraph::DrawBypassCaption(QPainter& p)
{
    const QRectF place = BypassCaptionRect();
    QPainterPath path;
    path.addText(QPointF(place.left(), place.top() + QFontMetricsF(BypassCaptionFont()).ascent()), BypassCaptionFont(),
                 BypassCaptionText());

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor rim = QColor::fromRgb(kCaptionRimColour);
    rim.setAlpha(32);
    for (int width = 1; width <= 7; ++width)
        p.strokePath(path, QPen(rim, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, QColor::fromRgb(kCaptionFillColour));
    p.restore();
}

// ---------------------------------------------------------------------------
// Pointer editing

void ResponseGraph::ReportStep(int changed, bool redrawn)
{
    m_bDragChanged = changed;
    if (changed) {
        m_bNotifyPending = 1;
        if (!redrawn)
            Refresh(-1);
    }
}

qx::graph::Handles ResponseGraph::HandlesOf(const Filter& band) const
{
    qx::graph::BandPlace place;
    {
        ModelLock lock;
        place = qx::graph::PlaceOf(band);
    }
    return qx::graph::Layout(place, m_rcPlot);
}

ResponseGraph::BandPointer ResponseGraph::PointerState(const Filter& band) const
{
    const auto it = m_pointer.find(&band);
    return it == m_pointer.end() ? BandPointer{} : it->second;
}

int ResponseGraph::DragBandStep(Filter& band, CPoint pointer)
{
    if (IsCrossover(band))
        return 0;
    ModelLock lock;
    const qx::graph::BandMove move =
        qx::graph::MoveBand(qx::graph::PlaceOf(band), pointer, PointerOf(band).dragOffset, m_rcPlot);
    return band.MoveTo(move.freq, move.gainCode, move.atTop);
}

int ResponseGraph::DragBandwidthStep(Filter& band, int x)
{
    const BandPointer& p = PointerOf(band);
    if (!p.draggingLeft && !p.draggingRight)
        return 1;
    ModelLock lock;
    band.SetBandwidth(qx::graph::DragBandwidthStep(band.GetFreq(), x, p.draggingLeft != 0, m_rcPlot));
    return 1;
}

int ResponseGraph::DragCutoffStep(Filter& marker, CPoint pointer, int limit)
{
    ModelLock lock;
    const std::optional<int> freq = qx::graph::DragCutoffFreq(
        qx::graph::PlaceOf(marker), marker.GetDragMode(), pointer.x, PointerOf(marker).dragOffset.x, limit, m_rcPlot);
    if (!freq)
        return 0;
    marker.SetFreq(*freq, 1);
    return 1;
}

void ResponseGraph::TrackMarker(Filter& marker, const CPoint& pt)
{
    const bool inside = HandlesOf(marker).handle.PtInRect(pt);
    const Filter* other = marker.GetType() == Filter::kHighPass ? m_pCurOutput->GetLPF()
                                                                  : m_pCurOutput->GetHPF();
    const int limit = other ? other->GetFreq() : marker.GetFreq();
    BandPointer& state = PointerOf(marker);
    if (!state.dragging) {
        if (inside) {
            // Hovering the marker again lets a press drag it again without
            // the pointer first leaving it.
            state.hover = 1;
            m_bPointerActive = 1;
        } else {
            state.hover = 0;
            m_pSelBand = nullptr;
            m_bPointerActive = 0;
        }
        return;
    }
    const int changed = DragCutoffStep(marker, pt, limit);
    if (!inside)
        Refresh(-1);
    ReportStep(changed, !inside);
    m_bPointerActive = 1;
}

void ResponseGraph::TrackPointer(int x, int y)
{
    FlushPlot(); // a drawing still owed comes first: the pointer acts on what is shown
    if (!m_pCurEQ || !m_pCurOutput)
        return;
    const CPoint pt(x, y);
    if (Filter* b = m_pSelBand) {
        if (IsCrossover(*b)) {
            TrackMarker(*b, pt);
            return;
        }
        const qx::graph::Handles handles = HandlesOf(*b);
        BandPointer& state = PointerOf(*b);
        const bool inHandle = handles.handle.PtInRect(pt);
        if (!inHandle && state.dragging) {
            const int changed = DragBandStep(*b, pt);
            Refresh(-1);
            ReportStep(changed, true);
            m_bPointerActive = 0;
            return;
        }
        if (inHandle) {
            state.hover = 1;
            state.hoverLeft = 0;
            state.hoverRight = 0;
            if (state.dragging)
                ReportStep(DragBandStep(*b, pt), false);
            m_bPointerActive = 1;
            return;
        }
        if (!b->GetFreqLock()) {
            // The two bandwidth handles, left first.
            struct Side {
                CRect rect;
                int& hover;
                int& dragging;
                int& otherHover;
                int& otherDragging;
            };
            Side sides[] = {
                {handles.widthLeft, state.hoverLeft, state.draggingLeft, state.hoverRight, state.draggingRight},
                {handles.widthRight, state.hoverRight, state.draggingRight, state.hoverLeft, state.draggingLeft},
            };
            for (Side& side : sides) {
                const bool inside = side.rect.PtInRect(pt);
                if (!inside && side.dragging) {
                    ReportStep(DragBandwidthStep(*b, x), false);
                    m_bPointerActive = 0;
                    return;
                }
                if (inside) {
                    state.hover = 0;
                    side.hover = 1;
                    side.otherHover = 0;
                    side.otherDragging = 0;
                    if (side.dragging)
                        ReportStep(DragBandwidthStep(*b, x), false);
                    m_bPointerActive = 1;
                    return;
                }
            }
        }
    }

    const int n = m_pCurEQ->GetSize();
    for (int i = 0; i < n; ++i) {
        Filter* band = m_pCurEQ->GetAt(i);
        if (HandlesOf(*band).handle.PtInRect(pt)) {
            m_pSelBand = band;
            PointerOf(*band).hover = 1;
            m_nSelPoint = i;
            m_bPointerActive = 1;
            Refresh(-1);
            return;
        }
    }
    m_bPointerActive = 0;
}

void ResponseGraph::BeginPointerDrag(int x, int y)
{
    FlushPlot(); // a drawing still owed comes first: the pointer acts on what is shown
    Filter* b = m_pSelBand;
    if (!b || !m_bPointerActive)
        return;
    BandPointer& state = PointerOf(*b);
    if (state.hover) {
        state.dragging = 1;
        state.dragOffset = qx::graph::DragOffset(HandlesOf(*b).handle, CPoint(x, y));
    } else if (b->GetType() == Filter::kPeq) {
        if (state.hoverLeft)
            state.draggingLeft = 1;
        else if (state.hoverRight)
            state.draggingRight = 1;
    }
}

void ResponseGraph::EndPointerDrag()
{
    Filter* b = m_pSelBand;
    if (!b)
        return;
    BandPointer& state = PointerOf(*b);
    if (state.hover) {
        state.hover = state.hoverLeft = state.hoverRight = 0;
        state.dragging = state.draggingLeft = state.draggingRight = 0;
        m_bPointerActive = 0;
        return;
    }
    if (state.hoverLeft) {
        state.hoverLeft = state.draggingLeft = 0;
        m_bPointerActive = 0;
    }
    if (state.hoverRight) {
        state.hoverRight = state.draggingRight = 0;
        m_bPointerActive = 0;
    }
}

void ResponseGraph::LoadCursors()
{
    if (m_hMoveCursor == Qt::SizeAllCursor)
        return;
    m_hMoveCursor = Qt::SizeAllCursor;
    m_hSizeWECursor = Qt::SizeHorCursor;
    m_hSizeNSCursor = Qt::SizeVerCursor;
}

Qt::CursorShape ResponseGraph::ChooseCursor() const
{
    if (const Filter* b = m_pSelBand; b && m_bPointerActive) {
        const BandPointer state = PointerState(*b);
        if (state.hoverLeft || state.hoverRight || IsCrossover(*b))
            return m_hSizeWECursor;
        if (b->GetFreqLock())
            return m_hSizeNSCursor;
    }
    return m_bPointerActive ? m_hMoveCursor : Qt::ArrowCursor;
}

void ResponseGraph::UpdateCursor()
{
    const Qt::CursorShape shape = ChooseCursor();
    if (cursor().shape() != shape)
        setCursor(shape);
}

void ResponseGraph::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taking the focus first lets an edit being typed in commit its value
    // before the drag starts.
    setFocus(Qt::MouseFocusReason);
    if (CanTrack()) {
        const QPoint pos = event->position().toPoint();
        BeginPointerDrag(pos.x(), pos.y());
    }
    m_bReleased = 0;
    UpdateCursor();
}

void ResponseGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_bReleased = 1;
    if (CanTrack())
        EndPointerDrag();
    UpdateCursor();
}

void ResponseGraph::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click starts nothing; its release is an
    // ordinary button-up.
    event->accept();
}

void ResponseGraph::mouseMoveEvent(QMouseEvent* event)
{
    if (CanTrack() && (FrameMode() == 1 || FrameMode() == 2)) {
        const QPoint pos = event->position().toPoint();
        TrackPointer(pos.x(), pos.y());
    }
    UpdateCursor();
}

void ResponseGraph::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_pOwner)
        qx::PostMessage(m_pOwner, WM_CURVE_KILLFOCUS, 0, 0);
}

// ---------------------------------------------------------------------------
// Notice to the owner

void ResponseGraph::PostCurvePoint()
{
    qx::PostMessage(m_pOwner, WM_CURVE_POINT, WPARAM(m_nSelPoint), LPARAM(m_nCurveCode));
}

void ResponseGraph::OnTimer(UINT id)
{
    if (id != kNotifyTimer || !m_pOwner)
        return;
    if (m_bNotifyPending) {
        m_bNotifyPending = 0;
        PostCurvePoint();
    } else if (m_bReleased) {
        PostCurvePoint();
    }
}
