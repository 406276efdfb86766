#pragma once
// The view the program shows until the tuning view is built: the window's
// background, dragged to move the window, with its minimise and close
// buttons, and the device link's state: whether a device is connected and,
// once its state is read, the current preset's name. It owns the program's
// link (when the program runs one, see CProgramLink) and starts it at the end
// of its initial update; closing runs the link's exit first. It reads no
// settings.
#include "app/DocTemplate.h"
#include "app/ProgramLink.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <memory>

// A button drawn from two bitmaps: one at rest, one under the pointer or pressed.
class CFrameButton : public QAbstractButton {
public:
    CFrameButton(QWidget* parent, int normalBitmap, int activeBitmap);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_active;
};

// What the link panel shows, decided from the link's display.
struct LinkPanelLook {
    QRect panel;
    QRect lamp;
    QRect statusRect;
    QRect presetRect;
    QRgb lampColor;  // dark in a blink's off phase
    QRgb statusColor; // dim in a blink's off phase
    QString status;
    QString preset;
};
LinkPanelLook DecideLinkPanel(const CProgramLink::Display& display, bool blinkPhaseOn);

class CPlaceholderView : public CView {
public:
    static constexpr int kWidth = 1250;
    static constexpr int kHeight = 705;
    static constexpr QPoint kMinimizePos{1178, 4};
    static constexpr QPoint kClosePos{1212, 4};

    static constexpr int kBlinkMs = 500;

    CPlaceholderView(CChildFrame* frame, CPelionDoc* document);
    ~CPlaceholderView() override;

    // Shrinks the child frame to the view, sets the main frame's title and
    // starts the link.
    void OnInitialUpdate() override;

    // The program's link; none in a view made without one.
    CProgramLink* Link() const { return m_pLink.get(); }
    // The link's exit, before the program closes (also when the view goes).
    void ExitLink();

    CFrameButton* MinimizeButton() const { return m_btnMinimize; }
    CFrameButton* CloseButton() const { return m_btnClose; }
    bool IsDragging() const { return m_bDragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnMinimize();
    void OnClose();

    QPixmap m_bmpBackCn;
    QPixmap m_bmpBackEn;
    CFrameButton* m_btnMinimize;
    CFrameButton* m_btnClose;
    std::unique_ptr<CProgramLink> m_pLink;
    QTimer m_blink;
    bool m_bBlinkOn = true;
    bool m_bDragging = false;
    QPoint m_ptDrag; // the pressed point, relative to the main frame's top-left
};
