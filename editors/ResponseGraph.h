#pragma once
// The frequency-response graph of the output page: the summed equaliser and
// crossover response of the output being edited, the area of the selected
// band, a numbered handle per band, the crossover markers "H" and "L", the
// selected band's values, and in grey the curves of the other outputs the
// curve-visibility strip switches on. The user drags bands, bandwidth handles
// and markers on it; the drags write straight into the model's bands, and the
// owner (the output page) hears of the selected point at most every 200 ms
// through WM_CURVE_POINT, so that its controls follow the drag.
//
// The graph is the window over two parts: its plot (editors/ResponsePlot.h:
// the geometry, the handles' places, what a redraw shows and its painting)
// and its pointer (editors/GraphPointer.h: hover, drags and their steps into
// the model). It keeps the selection the editors see through GraphSelection,
// the back buffer, the timer and the notices to its owner.
//
// Drawing: the graph keeps a back buffer the size of its client area. The
// axes are drawn into it once; Refresh redraws the plot part (clipped to the
// plot rectangle) and repaints synchronously, and paintEvent only copies the
// buffer.
//
// Threads: the user-interface thread only. The model and the owner are not
// owned.
#include "editors/GraphPointer.h"
#include "editors/GraphSelection.h"
#include "editors/ResponsePlot.h"
#include "platform/Geometry.h"
#include "platform/Wnd.h"

#include <QImage>
#include <QWidget>

class DeviceData;
class Equaliser;
class OutputChannel;
class QPainter;

class ResponseGraph : public QWidget, public qx::Wnd, public GraphSelection {
public:
    static constexpr int kTypeOutputs = 4;   // graph type and mode: showing an output
    static constexpr UINT kNotifyTimer = 3;  // WM_CURVE_POINT throttle
    static constexpr UINT kNotifyTimerMs = 200;
    static constexpr int kCurveCodeBase = 3 * 256; // + output index

    explicit ResponseGraph(QWidget* parent = nullptr);
    ~ResponseGraph() override;

    // --- Binding (the output page, once) -------------------------------------
    void SetOwner(qx::Wnd* owner);
    // Stores the root, lays out the plot from the widget's current size, and
    // for type 4 gives every output the plot rectangle. Starts timer 3.
    void SetData(DeviceData* data, int type);
    // Output i (0..7) becomes the one shown, with no band selected; redraws.
    // Another index is refused and logged.
    void SelectOutput(int i);
    void SetMode(int mode);
    // --- The selection (GraphSelection) -----------------------------------------
    // Stores index as the highlight and redraws the plot at once. 0..32 also
    // selects that band; -1 keeps the selection; anything else is logged and
    // taken as -1.
    void Refresh(int index) override;
    void ClearSelection() override;
    bool TakeRelease() override;

    // --- Parts --------------------------------------------------------------------
    // The geometry, the handles' places and the painting.
    const ResponsePlot& Plot() const { return m_plot; }
    // The pointer's state over the bands.
    const GraphPointer& Pointer() const { return m_pointer; }
    // The scene and the back buffer (axes and the last plot, null before the
    // first draw); a redraw left for later is done first.
    const ResponsePlot::Scene& LastScene()
    {
        FlushPlot();
        return m_scene;
    }
    const QImage& Buffer()
    {
        FlushPlot();
        return m_buffer;
    }
    // How many times the plot was drawn.
    int PlotDrawCount() const { return m_nPlotDraws; }

    void OnTimer(UINT id) override;

    // The window rectangle in screen coordinates now, and the one taken when
    // the plot was laid out.
    CRect WindowRect() const;
    const CRect& LaidOutWindowRect() const { return m_rcWindow; }

    // --- State, read by the tests ------------------------------------------------
    const Filter* SelectedBand() const { return m_pick.band; }
    int SelectedPoint() const { return m_pick.point; }
    int Highlight() const { return m_nHighlight; }
    int Mode() const { return m_nMode; }
    int CurveCode() const { return m_nCurveCode; }
    int ShownOutput() const { return m_nCurOutput; }
    const OutputChannel* ShownChannel() const { return m_pCurOutput; }
    // The pointer was let go over the graph and no editor took the release.
    bool Released() const { return m_bReleased != 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool CanDraw() const;
    bool CanTrack() const;
    void LayoutPlot();
    // A buffer of the client size with the axes drawn, made when missing.
    void EnsureBuffer();
    // Redraws now when the graph is on screen; a hidden graph only marks its
    // plot stale, and it is drawn once, when it is painted or read.
    void RedrawPlot();
    void FlushPlot();
    void DrawPlot(QPainter& painter);
    void ApplySelection();
    void UpdateCursor();
    void PostCurvePoint();

    qx::Wnd* m_pOwner = nullptr;
    DeviceData* m_pData = nullptr;
    OutputChannel* m_pCurOutput = nullptr;
    Equaliser* m_pCurEQ = nullptr;
    GraphPick m_pick;
    ResponsePlot m_plot;
    GraphPointer m_pointer{m_plot, m_pick};
    CRect m_rcWindow;
    int m_nHighlight = -1;
    int m_nMode = 0;
    int m_nCurveCode = 0;
    int m_nCurOutput = 0;
    int m_bReleased = 0;
    QImage m_buffer;
    bool m_bPlotStale = false;    // a redraw is owed to the buffer
    int m_nPlotDraws = 0;
    ResponsePlot::Scene m_scene;
};
