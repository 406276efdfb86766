#pragma once
// The limiter's transfer curve of one output: input level across, output
// level up, both from -30 dBu (step 0) to +12 dBu (step 420). The curve
// rises along output = input to the knee at the threshold and runs flat from
// there; a yellow handle sits on the knee, and dragging it up or down sets
// the threshold. The Advanced dialog shows one, bound to its two threshold
// edits and following the channel chosen in its list.
//
// A drag writes the model (OutputChannel::SetLimiterLevel, which copies the
// limiter to the output's group and stamps its change flag) and the
// bound spins directly; the control sends nothing to its parent.
//
// The geometry and the drag arithmetic are the pure functions of
// qx::limcurve, which the control draws and hit-tests from.
//
// User-interface thread only.
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/SharedGlobals.h"
#include "platform/Geometry.h"
#include "platform/Wnd.h"
#include "res/SharedLooks.h"

#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class DeviceData;
class OutputChannel;

namespace qx::limcurve {

constexpr int kMaxLevel = 420; // +12 dBu; 0 is -30 dBu, 300 is 0 dBu

// The plot inside the client rectangle: left + 20, top + 5, right - 10,
// bottom - 15.
constexpr CRect PlotRect(const CRect& client)
{
    return CRect(client.left + 20, client.top + 5, client.right - 10, client.bottom - 15);
}
// Pixels per step across and up.
inline double ScaleX(const CRect& plot) { return plot.Width() / double(kMaxLevel); }
inline double ScaleY(const CRect& plot) { return plot.Height() / double(kMaxLevel); }
// Where the curve starts: the plot's left edge, two pixels above its bottom.
inline QPointF StartPoint(const CRect& plot) { return QPointF(plot.left, plot.bottom - 2); }
// The knee at a threshold step.
QPointF Knee(const CRect& plot, int level);
// The 6 x 6 handle box around the knee (corner truncated, as the box is drawn).
CRect HandleRect(const QPointF& knee);
// The threshold step a drag to pixel row y sets: only the height counts,
// limited to 0..420.
int LevelAtY(const CRect& plot, double y);
// A stored level as the curve shows it: limited to 0..420.
constexpr int ClampLevel(int level) { return level < 0 ? 0 : level > kMaxLevel ? kMaxLevel : level; }

// The axis labels: text and top-left corner.
struct Label {
    QString text;
    QPoint topLeft;
};
std::array<Label, 9> AxisLabels(const CRect& plot);
// The grid: three horizontal rows (0, -10 and -20 dBu) and three columns
// (-20, -10 and 0 dBu).
std::array<int, 3> GridRows(const CRect& plot);
std::array<int, 3> GridColumns(const CRect& plot);

} // namespace qx::limcurve

class LimiterCurve : public QWidget, public qx::Wnd {
public:
    static constexpr int kModeLimiter = 3;
    static constexpr COLORREF kFrameColour = RGB(0, 180, 0);
    static constexpr COLORREF kGridColour = RGB(21, 100, 21);
    static constexpr COLORREF kLabelColour = RGB(200, 200, 200);
    static constexpr ARGB kHandleColour = MakeArgb(255, 255, 255, 0);

    explicit LimiterCurve(QWidget* parent = nullptr);
    ~LimiterCurve() override;

    // Set-up, in this order, once the control has its size.
    void InitGeometry();
    void SetMode(int mode);
    void BindLevelControls(NumSpin* spin, NumEdit* edit);
    void BindLevelControls2(NumSpin* spin, NumEdit* edit);
    void SetData(DeviceData* data);
    // Output k = 0..7 becomes the shown one; any other k changes nothing.
    void SelectChannel(int k);
    // The selected output's limiter again; the control redraws.
    void Refresh();
    // Redraws the whole control now.
    void Draw();

    // One step of a handle drag to pixel row y.
    void DragThreshold(int y);

    int GetMode() const { return m_nMode; }
    int GetChannel() const { return m_nChannel; }
    OutputChannel* GetOutput() const { return m_pOutput; }
    // The threshold the curve shows (the stored level limited to 0..420).
    int GetThreshold() const { return m_nThreshold; }
    bool IsDragging() const { return m_bDragging; }
    bool IsHovering() const { return m_bHover; }

    CRect m_rcClient;
    CRect m_rcPlot;
    CRect m_rcHandle;
    QPointF m_ptStart;
    QPointF m_ptKnee;
    QPointF m_ptEnd;
    double m_dScaleX = 0.0;
    double m_dScaleY = 0.0;
    ARGB m_color = g_clrOutCurve[0];

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void LoadLimiter();
    void DrawCurve(QPainter& painter);
    void UpdateHover(const QPoint& point);

    DeviceData* m_pData = nullptr;
    OutputChannel* m_pOutput = nullptr;
    std::int16_t m_Limiter[3] = {0, 0, 0}; // level, attack, release as stored
    int m_nThreshold = 0;                  // level limited to 0..420
    int m_nMode = 0;
    int m_nChannel = 0;
    QFont m_font;
    bool m_bDragging = false;
    bool m_bHover = false;
    QPointer<NumSpin> m_pSpin1;
    QPointer<NumSpin> m_pSpin2;
    QPointer<NumEdit> m_pEdit1;
    QPointer<NumEdit> m_pEdit2;
};
