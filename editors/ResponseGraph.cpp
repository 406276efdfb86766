/*
 * Shows one output's response and turns mouse input into edits of its bands. SetData must come
 * before SelectOutput, which binds the output and its equaliser; from then on changes pass through
 * Refresh, which settles the selection and redraws the plot into the back buffer that paintEvent
 * copies. The pointer part works on the same m_plot and m_pick as the drawing. A timer, not the
 * mouse handlers, tells the owner about the selected point.
 */
#include "editors/ResponseGraph.h"

#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/ScreenState.h"
#include "model/wire/SendFrame.h"
#include "platform/GeometryQt.h"

#include <QFocusEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcGraph, "quorix.graph")

} // namespace

ResponseGraph::ResponseGraph(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself, with
    // black or with the buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button held too, or the cursor could not follow the pointer over
    // the handles.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

ResponseGraph::~ResponseGraph()
{
    // With no owner, OnTimer and focusOutEvent post nothing more while the graph is being taken
    // down.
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
        m_pointer.Forget();
    m_pData = data;
    LayoutPlot();
    // LayoutPlot must have run first: the outputs' curves are laid out in the plot rectangle it
    // sets.
    if (data && type == kTypeOutputs)
        m_plot.LayOutCurvesOf(*data);
}

void ResponseGraph::SelectOutput(int i)
{
    if (i < 0 || i >= kOutputCount || !m_pData) {
        qCWarning(lcGraph, "SelectOutput(%d) ignored: no such output", i);
        return;
    }
    m_pCurOutput = m_pData->GetOutput(i);
    m_pCurEQ = &m_pCurOutput->GetEQ();
    // Refresh(-1) keeps the selection, so a band of the previous output would stay picked if it
    // were not dropped here.
    m_pick.band = nullptr;
    m_nMode = kTypeOutputs;
    // Output 5, for example, gets 768 + 5 = 773.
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
    m_pick.band = nullptr;
    Refresh(-1);
}

bool ResponseGraph::TakeRelease()
{
    // Reads and clears in one step, so one release is reported to one caller only.
    return std::exchange(m_bReleased, 0) != 0;
}

void ResponseGraph::ApplySelection()
{
    // A highlight for which the equaliser has no band leaves the earlier pick in place.
    if (m_nHighlight >= 0) {
        if (Filter* band = m_pCurEQ ? m_pCurEQ->GetAt(m_nHighlight) : nullptr) {
            m_pick.band = band;
            m_pick.point = m_nHighlight;
        }
    } else {
        m_nHighlight = -1;
    }
}

bool ResponseGraph::CanDraw() const
{
    return m_nMode == kTypeOutputs && m_pCurOutput && (FrameMode() == 1 || FrameMode() == 2);
}

bool ResponseGraph::CanTrack() const
{
    // Does not look at FrameMode, unlike CanDraw; a drag can therefore still be ended after the
    // frame mode has changed.
    return m_nMode == kTypeOutputs && m_pCurEQ;
}

// ---------------------------------------------------------------------------
// Layout, buffer and painting

void ResponseGraph::LayoutPlot()
{
    // Runs only from SetData, so the widget needs its size before that call.
    m_rcWindow = WindowRect();
    m_plot.Layout(width(), height());
    SetTimer(kNotifyTimer, kNotifyTimerMs);
}

CRect ResponseGraph::WindowRect() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return CRect(origin.x(), origin.y(), origin.x() + width(), origin.y() + height());
}

void ResponseGraph::EnsureBuffer()
{
    // A change of size throws the old picture away, plot included; the callers draw the plot again
    // straight after.
    if (!m_buffer.isNull() && m_buffer.size() == size())
        return;
    m_buffer = QImage(size(), QImage::Format_RGB32);
    QPainter painter(&m_buffer);
    m_plot.DrawAxes(painter);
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
    // Has to be read before EnsureBuffer, which makes the sizes match. A new buffer has new axes,
    // so the whole widget is repainted; otherwise the plot rectangle is enough.
    const bool fresh = m_buffer.isNull() || m_buffer.size() != size();
    EnsureBuffer();
    {
        // The block ends this painter before repaint, because paintEvent reads the same image.
        QPainter painter(&m_buffer);
        DrawPlot(painter);
    }
    // Drawn now, not when the event loop next runs: the drag and the edits
    // see the graph follow at once.
    repaint(fresh ? rect() : qx::ToQRect(m_plot.PlotRect()));
}

void ResponseGraph::FlushPlot()
{
    if (!CanDraw() || width() <= 0 || height() <= 0)
        return;
    // Draws only when a redraw is owed or the buffer is missing or of the wrong size. It never
    // calls repaint: paintEvent itself comes through here and would be entered again.
    if (!m_bPlotStale && !m_buffer.isNull() && m_buffer.size() == size())
        return;
    m_bPlotStale = false;
    EnsureBuffer();
    QPainter buffer(&m_buffer);
    DrawPlot(buffer);
}

void ResponseGraph::DrawPlot(QPainter& painter)
{
    if (!m_pCurOutput)
        return;
    ++m_nPlotDraws;
    ApplySelection();
    // The curve must be up to date before the scene is built and drawn, since DrawCurve only reads
    // the stored points.
    m_pCurOutput->RecalcCurve();
    m_scene = m_plot.BuildScene(m_pData, *m_pCurOutput, m_nCurOutput, m_pick.band, m_pick.point);
    m_plot.Draw(painter, m_scene, m_pData, *m_pCurOutput);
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
// Pointer

void ResponseGraph::UpdateCursor()
{
    const Qt::CursorShape shape = m_pointer.Cursor();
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
        FlushPlot(); // a drawing still owed comes first: the pointer acts on what is shown
        const QPoint pos = event->position().toPoint();
        m_pointer.BeginDrag(CPoint(pos.x(), pos.y()));
    }
    // A new press cancels a release nobody took, which also stops the timer from posting for it.
    m_bReleased = 0;
    UpdateCursor();
}

void ResponseGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Stays set until TakeRelease or the next left press; until then OnTimer posts on each tick.
    m_bReleased = 1;
    if (CanTrack())
        m_pointer.EndDrag();
    UpdateCursor();
}

// QWidget's own handler would call mousePressEvent and so begin a drag.
void ResponseGraph::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click starts nothing; its release is an
    // ordinary button-up.
    event->accept();
}

void ResponseGraph::mouseMoveEvent(QMouseEvent* event)
{
    if (CanTrack() && (FrameMode() == 1 || FrameMode() == 2)) {
        FlushPlot(); // a drawing still owed comes first: the pointer acts on what is shown
        const QPoint pos = event->position().toPoint();
        // Refresh gets -1 so that ApplySelection does not put an older highlighted band back over
        // m_pick, which the pointer shares.
        if (m_pCurOutput && m_pointer.Track(*m_pCurOutput, CPoint(pos.x(), pos.y())))
            Refresh(-1);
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
    // Does not test the owner; OnTimer, the caller, has done so.
    qx::PostMessage(m_pOwner, WM_CURVE_POINT, WPARAM(m_pick.point), LPARAM(m_nCurveCode));
}

void ResponseGraph::OnTimer(UINT id)
{
    if (id != kNotifyTimer || !m_pOwner)
        return;
    // TakeNotice stands first so that it is asked on each tick, even while a release is waiting.
    if (m_pointer.TakeNotice() || m_bReleased)
        PostCurvePoint();
}
