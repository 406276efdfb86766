#pragma once
// The pointer's editing of the response graph: which band's handle the
// pointer is over (hovering a handle selects its band), the pointer's state
// over each band's handles (hover, drag, drag offset), and the drag steps,
// which write straight into the model's bands.
//
// A drag step reads the band under the model lock, takes the new values from
// the drag maths (editors/GraphHandles.h) for the plot it is shown on and
// writes them through the band's setters in the same hold, so the I/O
// thread's scheduler never sees half a move. A step that changed the model
// leaves a notice pending, which the graph passes on to its owner.
//
// The pointer moves the graph's pick (the band shown selected) but draws
// nothing: each of its moves answers whether the plot must be redrawn.
// Threads: the user-interface thread only. The model is not owned.
#include "platform/Geometry.h"

#include <Qt>
#include <unordered_map>

class Filter;
class OutputChannel;
class ResponsePlot;

// The band the graph shows selected and its point (0..32): the editors
// choose it through the graph's selection, the pointer by hovering a handle.
struct GraphPick {
    Filter* band = nullptr;
    int point = 0;
};

class GraphPointer {
public:
    // The pointer's state over one band's handles: over the handle, the left
    // or the right bandwidth handle, and which of them is dragged; the offset
    // of the pointer from the handle's centre when its drag began.
    struct BandPointer {
        int hover = 0;
        int hoverLeft = 0;
        int hoverRight = 0;
        int dragging = 0;
        int draggingLeft = 0;
        int draggingRight = 0;
        CPoint dragOffset;
    };

    // Bands are laid out on plot; pick is the graph's. Neither is owned.
    GraphPointer(const ResponsePlot& plot, GraphPick& pick);

    // Forgets the state over every band (another model is bound).
    void Forget() { m_state.clear(); }

    // The pointer's state over band's handles (all clear for a band never
    // pointed at).
    BandPointer State(const Filter& band) const;
    // The pointer is over a handle of the picked band, or drags one.
    bool Active() const { return m_bActive != 0; }
    // A drag step changed the model and the owner has not heard of it yet.
    bool NoticePending() const { return m_bNotifyPending != 0; }
    // True once per pending notice.
    bool TakeNotice();

    // One move of the pointer over the bands of shown, to pt: hover, pick, or
    // a step of the drag under way. True when the plot must be redrawn.
    bool Track(OutputChannel& shown, CPoint pt);
    // The button went down at pt: a drag of the handle the pointer is over.
    void BeginDrag(CPoint pt);
    // The button came up: the drag ends.
    void EndDrag();
    // The cursor shape for the current state (first match).
    Qt::CursorShape Cursor() const;

    // One step of a drag of band to the pointer, written into the model: the
    // band's handle (EQ bands), a bandwidth handle (the one dragged), a
    // crossover marker (limit: the other crossover's frequency). 1 when the
    // step counts as a change.
    int DragBandStep(Filter& band, CPoint pointer);
    int DragBandwidthStep(Filter& band, int x);
    int DragCutoffStep(Filter& marker, CPoint pointer, int limit);

private:
    bool TrackMarker(OutputChannel& shown, Filter& marker, CPoint pt);
    // Stores a drag step's result; true (redraw) when it changed the model.
    bool Report(int changed);
    BandPointer& StateOf(const Filter& band) { return m_state[&band]; }

    const ResponsePlot& m_plot;
    GraphPick& m_pick;
    int m_bActive = 0;
    int m_bNotifyPending = 0;
    std::unordered_map<const Filter*, BandPointer> m_state; // of the bound model's bands
};
