#pragma once
// What the output page's editors ask of the response graph: which point it
// shows selected, and whether the user let go of the pointer over it. The
// graph keeps its state to itself; the band editor and the crossover editor
// see it only through this. User-interface thread only.
class GraphSelection {
public:
    // Points of an output's graph: the bands 0..30, then the crossover's
    // markers.
    static constexpr int kHighPassPoint = 31;
    static constexpr int kLowPassPoint = 32;
    static constexpr int kLastPoint = 32;

    // Shows point 0..32 selected (-1 keeps the selection) and redraws the
    // plot at once.
    virtual void Refresh(int point) = 0;
    // No point selected any more; redraws the plot at once.
    virtual void ClearSelection() = 0;
    // True once after the user let go of the pointer over the graph: the
    // editor then gives the focus to the edit of the point dragged.
    virtual bool TakeRelease() = 0;

protected:
    ~GraphSelection() = default;
};
