/*
 * Draws an output's limiter curve and lets the user drag its knee to set the threshold.
 * SelectChannel or Refresh copies the limiter from the model, Draw derives the knee and the handle
 * box from the threshold, and paintEvent draws from those stored points. In the other direction, a
 * press on the handle starts a drag, and each move goes through DragThreshold to the spins, the
 * edits and the model, then back to Draw. The geometry must be set first, since all of this
 * measures from m_rcPlot.
 */
#include "editors/LimiterCurve.h"

#include "controls/MemDC.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/PresetImage.h"
#include "platform/Display.h"
#include "platform/GeometryQt.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qx::limcurve {

QPointF Knee(const CRect& plot, int level)
{
    // Levels count upwards while pixel rows count downwards, hence the subtraction. In a plot 420
    // pixels wide and high with left 20 and bottom 425, level 300 lies at (320, 125).
    return QPointF(plot.left + level * ScaleX(plot), plot.bottom - level * ScaleY(plot));
}

CRect HandleRect(const QPointF& knee)
{
    // A knee at (320.5, 125.5) gives the box from (317, 122) to (323, 128).
    const int x = int(std::trunc(knee.x() - 3));
    const int y = int(std::trunc(knee.y() - 3));
    return CRect(x, y, x + 6, y + 6);
}

int LevelAtY(const CRect& plot, double y)
{
    const double scale = ScaleY(plot);
    // A plot without height has no scale to divide by; the negated test would turn away a NaN too.
    if (!(scale > 0))
        return 0;
    // Limited before the conversion, so that a pointer far outside stays defined.
    const double steps = std::clamp((plot.bottom - y) / scale, -1.0, double(kMaxLevel) + 1);
    // With a plot 210 pixels high and its bottom at 220, the scale is 0.5, so row 70 gives 150 /
    // 0.5 = level 300. Row 300 lies below the plot: its -160 steps are limited to -1 above and
    // become 0 here.
    return ClampLevel(int(std::trunc(steps)));
}

std::array<Label, 9> AxisLabels(const CRect& plot)
{
    const double sx = ScaleX(plot), sy = ScaleY(plot);
    // Steps count down from the top, so the row is 420 minus the level: 120 is level 300, or 0
    // dBu. The 7 pixels lift the text so that it sits beside its grid line instead of below it.
    auto up = [&](int steps) { return plot.top + int(std::trunc(sy * steps - 7)); };
    auto across = [&](int steps, int shift) { return plot.left + int(std::trunc(sx * steps)) - shift; };
    const int bottom = plot.top + int(std::trunc(sy * kMaxLevel));
    return {{
        {QStringLiteral(" 12"), QPoint(2, plot.top - 5)},
        {QStringLiteral("  0"), QPoint(2, up(120))},
        {QStringLiteral("-10"), QPoint(2, up(220))},
        {QStringLiteral("-20"), QPoint(2, up(320))},
        {QStringLiteral("-30"), QPoint(2, up(420))},
        {QStringLiteral("-20"), QPoint(across(100, 8), bottom)},
        {QStringLiteral("-10"), QPoint(across(200, 8), bottom)},
        {QStringLiteral("0"), QPoint(across(300, 3), bottom)},
        {QStringLiteral("12"), QPoint(across(420, 7), bottom)},
    }};
}

std::array<int, 3> GridRows(const CRect& plot)
{
    // Counted down from the top, the rows 120, 220 and 320 are the levels 300, 200 and 100. The
    // columns below count from the left, where the step is the level itself.
    const double sy = ScaleY(plot);
    return {plot.top + int(std::trunc(sy * 120)), plot.top + int(std::trunc(sy * 220)),
            plot.top + int(std::trunc(sy * 320))};
}

std::array<int, 3> GridColumns(const CRect& plot)
{
    const double sx = ScaleX(plot);
    return {plot.left + int(std::trunc(sx * 100)), plot.left + int(std::trunc(sx * 200)),
            plot.left + int(std::trunc(sx * 300))};
}

} // namespace qx::limcurve

namespace lc = qx::limcurve;

LimiterCurve::LimiterCurve(QWidget* parent)
    : QWidget(parent), m_font(qx::MakeFont(QStringLiteral("Arial"), 14, FW_NORMAL))
{
    SetDlgCtrlID(IDC_ADV_CURVE);
    // Without tracking, Qt sends moves only while a button is held, and the cursor could not
    // change over the handle.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

LimiterCurve::~LimiterCurve() = default;

void LimiterCurve::InitGeometry()
{
    m_rcClient = CRect(0, 0, width(), height());
    m_rcPlot = lc::PlotRect(m_rcClient);
    m_ptStart = lc::StartPoint(m_rcPlot);
}

void LimiterCurve::SetMode(int mode)
{
    m_nMode = mode;
    // The attribute promises Qt that paintEvent covers every pixel. That holds only in limiter
    // mode, where it fills the whole control; in other modes it draws nothing and Qt has to supply
    // the background.
    setAttribute(Qt::WA_OpaquePaintEvent, mode == kModeLimiter);
    if (mode == kModeLimiter) {
        m_dScaleY = lc::ScaleY(m_rcPlot);
        m_dScaleX = lc::ScaleX(m_rcPlot);
    }
}

void LimiterCurve::BindLevelControls(NumSpin* spin, NumEdit* edit)
{
    m_pSpin1 = spin;
    m_pEdit1 = edit;
}

void LimiterCurve::BindLevelControls2(NumSpin* spin, NumEdit* edit)
{
    m_pSpin2 = spin;
    m_pEdit2 = edit;
}

void LimiterCurve::SetData(DeviceData* data)
{
    // The output already shown stays bound until SelectChannel fetches one from the new data.
    m_pData = data;
}

void LimiterCurve::LoadLimiter()
{
    if (!m_pOutput)
        return;
    const OutLimiter limiter = m_pOutput->GetLimiter();
    // The three values are kept as stored, narrowed to 16 bits; only m_nThreshold below is
    // limited. A stored level of 500 thus stays 500 here and is shown as 420.
    m_Limiter[0] = std::int16_t(limiter.level);
    m_Limiter[1] = std::int16_t(limiter.attack);
    m_Limiter[2] = std::int16_t(limiter.release);
    // A level from the device or a file may lie outside the scale: the curve
    // shows it at the nearest end.
    m_nThreshold = lc::ClampLevel(m_Limiter[0]);
}

void LimiterCurve::SelectChannel(int k)
{
    // Only the eight outputs exist; any other index leaves the curve as it is.
    if (k < 0 || k >= kOutputCount || !m_pData)
        return;
    m_nChannel = k;
    m_pOutput = m_pData->GetOutput(k);
    LoadLimiter();
    m_ptStart = lc::StartPoint(m_rcPlot);
    m_color = g_clrOutCurve[k];
    Draw();
}

void LimiterCurve::Refresh()
{
    LoadLimiter();
    Draw();
}

void LimiterCurve::Draw()
{
    // The knee and the handle box follow the threshold at once, so that the
    // hover test of a hidden or not yet painted control is right too.
    if (m_pOutput) {
        m_ptKnee = lc::Knee(m_rcPlot, m_nThreshold);
        m_ptEnd = QPointF(m_rcPlot.right, m_ptKnee.y());
        m_rcHandle = lc::HandleRect(m_ptKnee);
    }
    repaint();
}

void LimiterCurve::DragThreshold(int y)
{
    const int v = lc::LevelAtY(m_rcPlot, y);
    // Moves within the same step, or purely sideways, end here, so they neither write the model
    // nor redraw.
    if (v == m_nThreshold || !m_pOutput)
        return;
    m_nThreshold = v;
    m_Limiter[0] = std::int16_t(v);
    for (NumSpin* spin : {m_pSpin1.data(), m_pSpin2.data()}) {
        // The controls are held by QPointer, which turns null when a widget is deleted, and either
        // pair may never have been bound.
        if (spin)
            spin->SetPos(v);
    }
    for (NumEdit* edit : {m_pEdit1.data(), m_pEdit2.data()}) {
        if (edit)
            edit->SetHighlight(true);
    }
    m_pOutput->SetLimiterLevel(v);
    Draw();
}

void LimiterCurve::paintEvent(QPaintEvent*)
{
    if (m_nMode != kModeLimiter)
        return;
    // Declared before dc and so destroyed after it, which keeps the painter handed to dc alive for
    // as long as dc exists.
    QPainter target(this);
    const QRect client = rect();
    MemDC dc(&target, &client, false);
    QPainter& p = *dc.painter();

    p.fillRect(client, Qt::black);

    p.setFont(m_font);
    p.setPen(qx::ToQColor(kLabelColour));
    for (const lc::Label& label : lc::AxisLabels(m_rcPlot))
        p.drawText(QRect(label.topLeft, QSize(40, 16)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label.text);

    // The plot's outline (its interior stays black), as a one-pixel pen draws
    // a rectangle: the right and bottom edges one pixel inside.
    p.setPen(qx::ToQColor(kFrameColour));
    p.drawRect(QRect(m_rcPlot.left, m_rcPlot.top, m_rcPlot.Width() - 1, m_rcPlot.Height() - 1));

    // The grid; each line leaves out its last pixel, as a line to a point does.
    p.setPen(qx::ToQColor(kGridColour));
    for (const int y : lc::GridRows(m_rcPlot))
        p.drawLine(m_rcPlot.left, y, m_rcPlot.right - 2, y);
    for (const int x : lc::GridColumns(m_rcPlot))
        p.drawLine(x, m_rcPlot.bottom - 1, x, m_rcPlot.top + 1);

    DrawCurve(p);
}

void LimiterCurve::DrawCurve(QPainter& p)
{
    if (!m_pOutput)
        return;
    // Saved so that the clip, the smoothing and the pens set here do not carry over to later
    // drawing with the same painter.
    p.save();
    p.setClipRect(rect());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ArgbColor(m_color), 2));
    p.drawLine(m_ptStart, m_ptKnee);
    p.drawLine(m_ptKnee, m_ptEnd);
    const QColor yellow = ArgbColor(kHandleColour);
    p.setPen(QPen(yellow, 2));
    p.setBrush(yellow);
    p.drawEllipse(QRectF(m_rcHandle.left, m_rcHandle.top, 6, 6));
    p.restore();
}

void LimiterCurve::UpdateHover(const QPoint& point)
{
    // With no output chosen there is no threshold to drag, so the handle cannot be taken hold of.
    m_bHover = m_rcHandle.PtInRect(CPoint(point.x(), point.y())) && m_pOutput;
    setCursor(m_bHover ? Qt::SizeBDiagCursor : Qt::ArrowCursor);
}

void LimiterCurve::mousePressEvent(QMouseEvent* event)
{
    // The press takes the focus in every mode, so that an edit being typed
    // in commits before the drag writes the threshold.
    setFocus(Qt::MouseFocusReason);
    if (m_nMode == kModeLimiter && event->button() == Qt::LeftButton) {
        // The handle may have moved under a resting pointer, for example after a channel change,
        // so the press tests its own position instead of relying on the last move.
        if (!m_bDragging)
            UpdateHover(event->position().toPoint());
        if (m_bHover)
            m_bDragging = true;
    }
    QWidget::mousePressEvent(event);
}

void LimiterCurve::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
    QWidget::mouseReleaseEvent(event);
}

void LimiterCurve::mouseMoveEvent(QMouseEvent* event)
{
    if (m_nMode == kModeLimiter) {
        // Hover is left alone during a drag, which keeps the resize cursor even when the pointer
        // leaves the handle. Qt goes on sending moves to the pressed widget outside its bounds,
        // and LevelAtY limits those rows.
        if (m_bDragging)
            DragThreshold(event->position().toPoint().y());
        else
            UpdateHover(event->position().toPoint());
    }
    QWidget::mouseMoveEvent(event);
}
