/*
 * Turns pointer moves, presses and releases over the response graph into band selection and into
 * edits of frequency, gain and bandwidth. Track asks the picked band first, then looks for another
 * EQ band to pick. The hover flags it leaves behind tell BeginDrag what a press takes hold of;
 * during a drag, Track runs the drag steps until EndDrag clears the flags. The flags are kept per
 * band, while the single m_bActive decides whether a press or the cursor heeds them.
 */
#include "editors/GraphPointer.h"

#include "editors/GraphHandles.h"
#include "editors/ResponsePlot.h"
#include "model/ModelLock.h"
#include "model/OutputChannel.h"

#include <optional>
#include <utility>

namespace {

bool IsCrossoverMarker(const Filter& band)
{
    return band.GetType() == Filter::kHighPass || band.GetType() == Filter::kLowPass;
}

} // namespace

GraphPointer::GraphPointer(const ResponsePlot& plot, GraphPick& pick) : m_plot(plot), m_pick(pick) {}

GraphPointer::BandPointer GraphPointer::State(const Filter& band) const
{
    // Uses find because operator[] would add an entry for a band merely asked about, and cannot be
    // called in a const method.
    const auto it = m_state.find(&band);
    return it == m_state.end() ? BandPointer{} : it->second;
}

bool GraphPointer::TakeNotice()
{
    return std::exchange(m_bNotifyPending, 0) != 0;
}

bool GraphPointer::Report(int changed)
{
    // Only sets the notice: a later step that changes nothing must not withdraw one the owner has
    // yet to take.
    if (changed)
        m_bNotifyPending = 1;
    return changed != 0;
}

// ---------------------------------------------------------------------------
// Drag steps

int GraphPointer::DragBandStep(Filter& band, CPoint pointer)
{
    if (IsCrossoverMarker(band))
        return 0;
    ModelLock lock;
    // The offset stored at the press is taken off the pointer: a handle grabbed 3 pixels right of
    // its centre has its centre at x 200 when the pointer is at 203.
    const qx::graph::BandMove move =
        qx::graph::MoveBand(qx::graph::PlaceOf(band), pointer, StateOf(band).dragOffset, m_plot.PlotRect());
    return band.MoveTo(move.freq, move.gainCode, move.atTop);
}

int GraphPointer::DragBandwidthStep(Filter& band, int x)
{
    const BandPointer& p = StateOf(band);
    if (!p.draggingLeft && !p.draggingRight)
        return 1;
    ModelLock lock;
    band.SetBandwidth(qx::graph::DragBandwidthStep(band.GetFreq(), x, p.draggingLeft != 0, m_plot.PlotRect()));
    return 1;
}

int GraphPointer::DragCutoffStep(Filter& marker, CPoint pointer, int limit)
{
    ModelLock lock;
    const std::optional<int> freq =
        qx::graph::DragCutoffFreq(qx::graph::PlaceOf(marker), marker.GetDragMode(), pointer.x,
                                  StateOf(marker).dragOffset.x, limit, m_plot.PlotRect());
    // An empty result leaves the model untouched, and the 0 keeps Report from raising a notice.
    if (!freq)
        return 0;
    marker.SetFreq(*freq, 1);
    return 1;
}

// ---------------------------------------------------------------------------
// Tracking

bool GraphPointer::TrackMarker(OutputChannel& shown, Filter& marker, CPoint pt)
{
    const bool inside = m_plot.HandlesOf(marker).handle.PtInRect(pt);
    const Filter* other = marker.GetType() == Filter::kHighPass ? shown.GetLPF() : shown.GetHPF();
    // Without the other crossover the marker's own frequency serves as the limit.
    const int limit = other ? other->GetFreq() : marker.GetFreq();
    BandPointer& state = StateOf(marker);
    if (!state.dragging) {
        if (inside) {
            // Hovering the marker again lets a press drag it again without
            // the pointer first leaving it.
            state.hover = 1;
            m_bActive = 1;
        } else {
            state.hover = 0;
            // Dropping the pick lets the next move search the EQ bands; while a marker is picked,
            // Track returns before that search.
            m_pick.band = nullptr;
            m_bActive = 0;
        }
        return false;
    }
    const bool changed = Report(DragCutoffStep(marker, pt, limit));
    m_bActive = 1;
    // Off the marker the plot is redrawn even when the step changed nothing.
    return changed || !inside;
}

bool GraphPointer::Track(OutputChannel& shown, CPoint pt)
{
    if (Filter* b = m_pick.band) {
        if (IsCrossoverMarker(*b))
            return TrackMarker(shown, *b, pt);
        const qx::graph::Handles handles = m_plot.HandlesOf(*b);
        BandPointer& state = StateOf(*b);
        const bool inHandle = handles.handle.PtInRect(pt);
        if (!inHandle && state.dragging) {
            Report(DragBandStep(*b, pt));
            // The drag goes on outside the handle, since state.dragging stays set; only the cursor
            // falls back to the arrow. A marker, by contrast, stays active throughout its drag.
            m_bActive = 0;
            return true;
        }
        if (inHandle) {
            state.hover = 1;
            state.hoverLeft = 0;
            state.hoverRight = 0;
            // The && skips the step while the pointer merely hovers, so hovering writes nothing to
            // the model.
            const bool redraw = state.dragging && Report(DragBandStep(*b, pt));
            m_bActive = 1;
            return redraw;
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
            // The references lead into this band's entry in m_state, so one loop can set the flags
            // of either side.
            Side sides[] = {
                {handles.widthLeft, state.hoverLeft, state.draggingLeft, state.hoverRight, state.draggingRight},
                {handles.widthRight, state.hoverRight, state.draggingRight, state.hoverLeft, state.draggingLeft},
            };
            for (Side& side : sides) {
                const bool inside = side.rect.PtInRect(pt);
                if (!inside && side.dragging) {
                    const bool redraw = Report(DragBandwidthStep(*b, pt.x));
                    m_bActive = 0;
                    return redraw;
                }
                if (inside) {
                    // BeginDrag looks at hover first, so a flag left set here would make a press
                    // drag the band's main handle instead. Clearing the other side as well leaves
                    // at most one bandwidth handle held.
                    state.hover = 0;
                    side.hover = 1;
                    side.otherHover = 0;
                    side.otherDragging = 0;
                    const bool redraw = side.dragging && Report(DragBandwidthStep(*b, pt.x));
                    m_bActive = 1;
                    return redraw;
                }
            }
        }
    }

    const Equaliser& eq = shown.GetEQ();
    const int n = eq.GetSize();
    for (int i = 0; i < n; ++i) {
        Filter* band = eq.GetAt(i);
        // Where handles overlap, the lowest index wins, except that the picked band was already
        // tested above and keeps the pointer. With no hit the pick stays as it was.
        if (m_plot.HandlesOf(*band).handle.PtInRect(pt)) {
            m_pick.band = band;
            StateOf(*band).hover = 1;
            m_pick.point = i;
            m_bActive = 1;
            return true;
        }
    }
    m_bActive = 0;
    return false;
}

void GraphPointer::BeginDrag(CPoint pt)
{
    Filter* b = m_pick.band;
    // The hover flags alone are not enough: a band's flag stays set when the pointer moves off
    // onto empty plot, and a press there must not start a drag.
    if (!b || !m_bActive)
        return;
    BandPointer& state = StateOf(*b);
    if (state.hover) {
        state.dragging = 1;
        state.dragOffset = qx::graph::DragOffset(m_plot.HandlesOf(*b).handle, pt);
    } else if (b->GetType() == Filter::kPeq) {
        if (state.hoverLeft)
            state.draggingLeft = 1;
        else if (state.hoverRight)
            state.draggingRight = 1;
    }
}

void GraphPointer::EndDrag()
{
    Filter* b = m_pick.band;
    if (!b)
        return;
    BandPointer& state = StateOf(*b);
    // hover stays set throughout a drag of the main handle or a marker, wherever the pointer went,
    // so this branch ends both. After it nothing is active until the next Track, even with the
    // pointer still on the handle.
    if (state.hover) {
        state.hover = state.hoverLeft = state.hoverRight = 0;
        state.dragging = state.draggingLeft = state.draggingRight = 0;
        m_bActive = 0;
        return;
    }
    if (state.hoverLeft) {
        state.hoverLeft = state.draggingLeft = 0;
        m_bActive = 0;
    }
    if (state.hoverRight) {
        state.hoverRight = state.draggingRight = 0;
        m_bActive = 0;
    }
}

Qt::CursorShape GraphPointer::Cursor() const
{
    if (const Filter* b = m_pick.band; b && m_bActive) {
        const BandPointer state = State(*b);
        // Tested before the frequency lock, because these handles move sideways only; a locked
        // band's main handle can change just its gain.
        if (state.hoverLeft || state.hoverRight || IsCrossoverMarker(*b))
            return Qt::SizeHorCursor;
        if (b->GetFreqLock())
            return Qt::SizeVerCursor;
    }
    return m_bActive ? Qt::SizeAllCursor : Qt::ArrowCursor;
}
