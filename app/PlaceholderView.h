#pragma once
// The view the program shows until the tuning view is built: the window's
// background, dragged to move the window, with its minimise and close
// buttons. It reads no settings, starts no link and posts nothing else.
#include "app/DocTemplate.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPoint>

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

class CPlaceholderView : public CView {
public:
    static constexpr int kWidth = 1250;
    static constexpr int kHeight = 705;
    static constexpr QPoint kMinimizePos{1178, 4};
    static constexpr QPoint kClosePos{1212, 4};

    CPlaceholderView(CChildFrame* frame, CPelionDoc* document);

    // Shrinks the child frame to the view and sets the main frame's title.
    void OnInitialUpdate() override;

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
    bool m_bDragging = false;
    QPoint m_ptDrag; // the pressed point, relative to the main frame's top-left
};
