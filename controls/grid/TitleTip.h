#pragma once
// A small tip window that shows a cell's whole text over the cell when the
// cell cuts it off. It never takes the focus. While it shows, a mouse move
// outside its hover rectangle, any button press (passed on to the grid) and
// any key (posted to the grid) hide it; an event filter on the tip and its
// grid watches for them. The grid creates it and hides it when scrolling.
#include "platform/Display.h"
#include "platform/Geometry.h"
#include "platform/Wnd.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

class TitleTip : public QWidget, public qx::Wnd {
public:
    TitleTip();
    ~TitleTip() override;

    // The tip of parent (a grid, whose client area the rectangles refer to).
    virtual BOOL Create(QWidget* parent);
    // Shows " text " over titleRect when it is wider than the rectangle less
    // xOffset at either side; nothing for an empty rectangle, while the tip
    // shows, or when no window has the focus. hoverRect (parent client
    // coordinates; null: titleRect) is where the mouse may move; font null:
    // the grid's font.
    void Show(CRect titleRect, const QString& text, int xOffset = 0, const CRect* hoverRect = nullptr,
              const qx::LogFont* font = nullptr);
    void Hide();

    QString GetText() const { return m_text; }
    // The hover rectangle in the tip's coordinates.
    CRect GetHoverRect() const { return m_rectHover; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* ClientArea() const;
    void PassOn(QMouseEvent* event);

    QPointer<QWidget> m_pParentWnd;
    CRect m_rectTitle;
    CRect m_rectHover;
    QString m_text;
    QFont m_font;
};
