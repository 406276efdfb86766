#pragma once
// The main frame: the program's one top-level window. It is frameless and of
// fixed size; its mask leaves out a 2-pixel edge on every side, so what shows
// is exactly its child area, which the view's background fills. Its title is
// always the program's name.
#include "platform/Wnd.h"

#include <QMetaObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QScreen;

// Where CenterWindow puts a window of the given size: centred on the screen
// rectangle (C integer division), then moved inside the available area.
QPoint CenterWindowPos(const QSize& window, const QRect& screen, const QRect& available);

class MainFrame : public QWidget, public qx::Wnd {
public:
    static constexpr int kWidth = 1254;
    static constexpr int kHeight = 709;
    static constexpr int kDisplayChangeHeight = 706; // the size a display change gives it
    static constexpr int kEdge = 2;                  // hidden by the mask on every side

    // The size types of OnSize.
    static constexpr UINT SIZE_RESTORED = 0;
    static constexpr UINT SIZE_MINIMIZED = 1;
    static constexpr UINT SIZE_MAXIMIZED = 2;

    // Creates the frame at its size, centred on the primary screen, hidden.
    MainFrame();
    ~MainFrame() override;

    // The area the child frame sits in: the frame less its hidden edge.
    QWidget* ClientArea() const { return m_pClient; }
    // The part of the frame that shows: QRect(2, 2, 1250, 705) at the normal size.
    QRect VisibleRect() const;

    // WM_SYSCOMMAND and WM_DISPLAYCHANGE.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // SC_MINIMIZE minimises, SC_RESTORE restores, SC_CLOSE closes.
    void OnSysCommand(WPARAM command);
    // The size or the window state changed: restored or maximised, the title
    // is the program's name again; in every state the mask and the child area
    // follow the size.
    void OnSize(UINT type);
    // The display changed: the frame goes to (0, 0) with 1254 x 706, on top
    // and shown. Returns 1.
    LRESULT OnDisplayChange();

    // Saves the visible part of the frame as a PNG file through the checked
    // write; false, with the errno in *error when given, when it cannot be
    // written.
    bool SaveVisibleImage(const QString& path, int* error = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    UINT SizeType() const;
    void ApplyShape();
    void WatchScreen(QScreen* screen);

    QWidget* m_pClient;
    QMetaObject::Connection m_screenWatch;
    bool m_bWindowWatched = false;
    bool m_bClosing = false;
};
