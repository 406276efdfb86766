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
// Handles: the graph lays each band's handles out from the band's values and
// its plot whenever it draws or hit-tests them (editors/GraphHandles.h), and
// keeps the pointer's state over each band's handles (hover, drag, drag
// offset) itself. A drag step reads the band under the model lock, takes the
// new values from the drag maths and writes them through the band's setters.
//
// Drawing: the graph keeps a back buffer the size of its client area. The
// axes are drawn into it once; Refresh redraws the plot part (clipped to the
// plot rectangle) and repaints synchronously, and paintEvent only copies the
// buffer. What the plot shows is decided first (PlotScene, from the model and
// the selection) and then painted.
//
// Threads: the user-interface thread only. The graph takes the model lock for
// each drag step (the band read, the drag maths and the band's setters in
// one hold, so the I/O thread's scheduler never sees half a move) and to
// read a band's place for its handles. The model and the owner are not owned.
#include "editors/GraphHandles.h"
#include "editors/GraphSelection.h"
#include "platform/Geometry.h"
#include "platform/Wnd.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <unordered_map>
#include <vector>

class Filter;
class Equaliser;
class DeviceData;
class OutputChannel;
class OutputArray;
class QPainter;
class QPen;

// Whether the graph draws output k's curve in grey (the curve-visibility
// strip's flags); 0 for k outside 0..7.
int IsCurveShown(int k);

class ResponseGraph : public QWidget, public qx::Wnd, public GraphSelection {
public:
    static constexpr int kTypeOutputs = 4;   // graph type and mode: showing an output
    static constexpr UINT kNotifyTimer = 3;  // WM_CURVE_POINT throttle
    static constexpr UINT kNotifyTimerMs = 200;
    static constexpr int kGridCount = 27;
    static constexpr int kCurveCodeBase = 3 * 256; // + output index
    static constexpr int kWatermarkX = 320, kWatermarkY = 50;
    // The "All Bypass" caption's text and the rectangle its line takes, in
    // graph coordinates, in the language shown.
    static QString BypassCaptionText();
    QRectF BypassCaptionRect() const;

    // What one redraw of the plot shows, decided before painting.
    struct Label {
        QString text;
        CRect rect;       // the band's handle
        bool selected;    // drawn red, else white
        int align;        // Qt::AlignLeft, AlignRight or AlignHCenter
    };
    struct PlotScene {
        bool drawn = false;              // false: the plot was not redrawn
        int selPoint = -1;               // point id of the selected band, -1 none
        bool area = false;               // the selected band's area
        std::vector<int> greyOutputs;    // outputs drawn in grey, in drawing order
        int curveOutput = -1;            // the coloured curve
        std::vector<Label> labels;       // in drawing order (the low-pass first)
        bool widthHandles = false;
        CRect widthLeft, widthRight;
        QString valueText;               // the selected band's value text
        CRect infoRect;
        bool caption = false;            // "All Bypass" over the curves
    };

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

    // --- Parts of the drawing --------------------------------------------------
    void LayoutPlot();
    void DrawAxes(QPainter& painter);
    void DrawOutputPlot(QPainter& painter);
    void DrawOutputCurves(QPainter& painter, const PlotScene& scene);
    void DrawBypassCaption(QPainter& painter);
    // The scene of the current state (no side effects).
    PlotScene BuildScene() const;
    // The scene and the back buffer (axes and the last plot, null before the
    // first draw); a redraw left for later is done first.
    const PlotScene& LastScene()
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

    // --- Handles and pointer editing -------------------------------------------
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
    // Where band's handles lie on this graph now.
    qx::graph::Handles HandlesOf(const Filter& band) const;
    // The pointer's state over band's handles (all clear for a band never
    // pointed at).
    BandPointer PointerState(const Filter& band) const;
    // One step of a drag of band to the pointer, written into the model:
    // the band's handle (EQ bands), a bandwidth handle (the one dragged), a
    // crossover marker (limit: the other crossover's frequency). 1 when the
    // step counts as a change.
    int DragBandStep(Filter& band, CPoint pointer);
    int DragBandwidthStep(Filter& band, int x);
    int DragCutoffStep(Filter& marker, CPoint pointer, int limit);

    void TrackPointer(int x, int y);
    void BeginPointerDrag(int x, int y);
    void EndPointerDrag();
    // The cursor shape for the current pointer state (first match).
    Qt::CursorShape ChooseCursor() const;
    void LoadCursors();

    void OnTimer(UINT id) override;

    // The window rectangle in screen coordinates now (m_rcWindow is the one
    // taken when the plot was laid out).
    CRect WindowRect() const;

    // --- State, read by the tests ------------------------------------------------
    const Filter* SelectedBand() const { return m_pSelBand; }
    int SelectedPoint() const { return m_nSelPoint; }
    int Highlight() const { return m_nHighlight; }
    int Mode() const { return m_nMode; }
    int CurveCode() const { return m_nCurveCode; }
    int ShownOutput() const { return m_nCurOutput; }
    const OutputChannel* ShownChannel() const { return m_pCurOutput; }
    // The pointer was let go over the graph and no editor took the release.
    bool Released() const { return m_bReleased != 0; }
    // A drag step changed the model and the owner has not heard of it yet.
    bool NoticePending() const { return m_bNotifyPending != 0; }
    bool PointerActive() const { return m_bPointerActive != 0; }
    const CRect& ClientRect() const { return m_rcClient; }
    const CRect& PlotRect() const { return m_rcPlot; }
    // The window rectangle taken when the plot was laid out.
    const CRect& LaidOutWindowRect() const { return m_rcWindow; }
    // The x of grid line k (0..26) in client coordinates.
    int GridX(int k) const { return m_nGridX[k]; }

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
    // A buffer of the client size with the axes drawn, made when missing.
    void EnsureBuffer();
    // Redraws now when the graph is on screen; a hidden graph only marks its
    // plot stale, and it is drawn once, when it is painted or read.
    void RedrawPlot();
    void FlushPlot();
    void ApplySelection();
    void TrackMarker(Filter& marker, const CPoint& pt);
    // Stores a drag step's result; a change marks the owner's notice pending
    // and redraws unless the caller just did.
    void ReportStep(int changed, bool redrawn);
    void UpdateCursor();
    static void DrawCurve(QPainter& painter, const OutputChannel& out, const QPen& pen);
    void PostCurvePoint();
    BandPointer& PointerOf(const Filter& band) { return m_pointer[&band]; }

    qx::Wnd* m_pOwner = nullptr;
    DeviceData* m_pData = nullptr;
    OutputArray* m_pOutputArray = nullptr;
    OutputChannel* m_pCurOutput = nullptr;
    Equaliser* m_pCurEQ = nullptr;
    Filter* m_pSelBand = nullptr;
    Qt::CursorShape m_hMoveCursor = Qt::ArrowCursor;
    Qt::CursorShape m_hSizeWECursor = Qt::ArrowCursor;
    Qt::CursorShape m_hSizeNSCursor = Qt::ArrowCursor;
    int m_nGridX[kGridCount] = {};
    CRect m_rcClient;
    CRect m_rcPlot;
    CRect m_rcWindow;
    int m_bPointerActive = 0;
    int m_bDragChanged = 0;
    int m_bNotifyPending = 0;
    int m_nSelPoint = 0;
    int m_nHighlight = -1;
    int m_nMode = 0;
    int m_nCurveCode = 0;
    int m_nCurOutput = 0;
    int m_bReleased = 0;
    QImage m_buffer;
    bool m_bPlotStale = false;    // a redraw is owed to the buffer
    int m_nPlotDraws = 0;
    CRect m_rcCurvesLaidOut;      // the plot the model's curves were laid out for
    DeviceData* m_pCurvesLaidOut = nullptr;
    QImage m_watermark;
    QImage m_greyLayer;           // the grey curves, plot-sized
    std::vector<float> m_greyKey; // what the layer shows
    PlotScene m_scene;
    std::unordered_map<const Filter*, BandPointer> m_pointer; // of the bound model's bands
};
