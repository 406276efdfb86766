#pragma once
// What the shell's own dialogs share: a template's id, its size in dialog
// units of its font (a face at a point size, as the dialog manager makes it),
// the framework's initial-dialog step run once when the dialog is first shown,
// and two choices of the template: the shared dialog brush as background, and
// Enter and Escape that never end the dialog but move the focus to it.
#include "platform/Display.h"
#include "platform/DialogUnits.h"
#include "platform/Wnd.h"

#include <QDialog>

class ShellDialog : public QDialog, public qx::Wnd {
public:
    struct Template {
        int id;
        int widthDlu;
        int heightDlu;
        int fontPoints;    // Arial
        bool dialogBrush;  // background g_brDialog, else the system's
        bool keysStayOpen; // Enter and Escape move the focus to the dialog
    };

    ShellDialog(QWidget* parent, const Template& templ, Qt::WindowFlags flags = {});

    // The framework's initial-dialog step; runs once, when first shown.
    virtual void OnInitDialog() {}

    // The template's font as a description, and its dialog units.
    const qx::LogFont& TemplateFont() const { return m_font; }
    qx::DialogUnits Units() const { return qx::DialogUnits(font()); }

    // The width a title bar needs to show the caption whole: the caption in
    // a bold title font (window managers draw captions bold, mostly at the
    // desktop's own size) and room for the bar's icon and its three buttons.
    static int CaptionWidth(const QString& caption);

protected:
    // Widens the dialog, never narrows it, so that its title bar shows the
    // window title whole; the controls keep their places relative to the
    // middle, and a dialog already placed keeps its middle where it was.
    void FitWidthToCaption();

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Template m_template;
    qx::LogFont m_font;
    bool m_bInitialised = false;
};
