#pragma once
// What the windows of screens still to be built stand on meanwhile: a flat
// panel (a page or a strip) and a plain dialog, each with its class name,
// its template's id and size, and only the operations the main view and the
// link call. Setters store plain values that the tests read back.
//
// A panel paints the style guide's panel colour with a one-pixel bevel and
// takes every mouse press, so that presses on it never reach the view (which
// drags the window by its background).
#include "platform/Wnd.h"

#include <QDialog>
#include <QString>
#include <QWidget>

class CStandInPanel : public QWidget, public qx::Wnd {
public:
    CStandInPanel(QWidget* parent, int templateId, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// A dialog at its template's size: dialog units of the template's font
// ("Arial" in points) turned into pixels. Escape and the close box end it.
class CStandInDialog : public QDialog, public qx::Wnd {
public:
    CStandInDialog(QWidget* parent, int templateId, int widthDlu, int heightDlu, int fontPoints,
                   const QString& caption);

    // Runs once, when the dialog is first shown (the framework's
    // initial-dialog step).
    virtual void OnInitDialog() {}

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bInitialised = false;
};

// The pixel size of a dialog template in the given font.
QSize TemplateSize(int widthDlu, int heightDlu, const QFont& font);
// The template font: face at the point size, as the dialog manager makes it.
QFont TemplateFont(const QString& face, int points);
