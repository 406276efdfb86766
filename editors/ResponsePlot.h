#pragma once
// The drawing of the response graph: where the plot lies in the graph, where
// each band's handles lie on it, what one redraw of the plot shows (Scene:
// rectangles, curves, texts and their colours, decided from the model and
// the selection before anything is painted), and the painting of a scene.
//
// The scene is the seam the tests read instead of pixels; painting adds
// nothing to it but the curves' points, the watermark and the grey curves'
// layer, which is kept while the curves it shows stay the same (they do not
// change while a band of the shown output is dragged).
//
// Threads: the user-interface thread only. A band's handles are read under
// the model lock; the model is not owned.
#include "editors/GraphHandles.h"
#include "platform/Geometry.h"

#include <QImage>
#include <QPolygon>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <vector>

class DeviceData;
class Filter;
class OutputChannel;
class QPainter;
class QPen;

// Whether the graph draws output k's curve in grey (the curve-visibility
// strip's flags); 0 for k outside 0..7.
int IsCurveShown(int k);

class ResponsePlot {
public:
    static constexpr int kGridCount = 27;
    static constexpr int kWatermarkX = 320, kWatermarkY = 50;

    // A band's label, in its handle.
    struct Label {
        QString text;
        CRect rect;       // the band's handle
        bool selected;    // the selected band's, drawn red (else white)
        QRgb colour;
        int align;        // Qt::AlignLeft, AlignRight or AlignHCenter
    };
    // What one redraw of the plot shows.
    struct Scene {
        bool drawn = false;              // false: the plot was not redrawn
        int selPoint = -1;               // point id of the selected band, -1 none
        QPolygon area;                   // the selected band's area, empty for none
        std::vector<int> greyOutputs;    // outputs drawn in grey, in drawing order
        int curveOutput = -1;            // the coloured curve
        QRgb curveColour = 0;            // its colour (with alpha)
        std::vector<Label> labels;       // in drawing order (the low-pass first)
        bool widthHandles = false;
        CRect widthLeft, widthRight;
        QRgb widthRim = 0;               // the bandwidth handles' rim: the output's pen
        QString valueText;               // the selected band's value text
        CRect infoRect;
        bool caption = false;            // "All Bypass" over the curves
    };

    // Lays the plot out in a client area of this size.
    void Layout(int width, int height);
    const CRect& ClientRect() const { return m_rcClient; }
    const CRect& PlotRect() const { return m_rcPlot; }
    // The x of grid line k (0..26) in client coordinates.
    int GridX(int k) const { return m_nGridX[k]; }

    // Lays the model's output curves out for this plot, once per model and
    // plot: it computes every band's response.
    void LayOutCurvesOf(DeviceData& data);

    // Where band's handles lie on this plot now.
    qx::graph::Handles HandlesOf(const Filter& band) const;

    // The "All Bypass" caption's text and the rectangle its line takes, in
    // graph coordinates, in the language shown.
    static QString BypassCaptionText();
    QRectF BypassCaptionRect() const;

    // The scene of output `shown` (index `index` of data, whose shown
    // outputs are drawn in grey) with band `selected` (point `selPoint`, null
    // for none) selected. Changes nothing; the caller recalculates the shown
    // output's curve first.
    Scene BuildScene(const DeviceData* data, OutputChannel& shown, int index, Filter* selected, int selPoint) const;

    // The axes' texts on black, over the whole client area.
    void DrawAxes(QPainter& painter) const;
    // The plot of scene, clipped to the plot rectangle; the curves' points
    // are data's grey outputs' and shown's.
    void Draw(QPainter& painter, const Scene& scene, const DeviceData* data, const OutputChannel& shown);

private:
    void DrawCurves(QPainter& painter, const Scene& scene, const DeviceData* data, const OutputChannel& shown);
    static void DrawCurve(QPainter& painter, const OutputChannel& out, const QPen& pen);
    void DrawBypassCaption(QPainter& painter) const;

    int m_nGridX[kGridCount] = {};
    CRect m_rcClient;
    CRect m_rcPlot;
    CRect m_rcCurvesLaidOut;      // the plot the model's curves were laid out for
    DeviceData* m_pCurvesLaidOut = nullptr;
    QImage m_watermark;
    QImage m_greyLayer;           // the grey curves, plot-sized
    std::vector<float> m_greyKey; // what the layer shows
};
