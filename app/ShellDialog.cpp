/*
 * Builds a fixed-size dialog from a template and adapts the Qt events to it. The constructor
 * settles the font first, since the dialog units and so the size come from it. The first show then
 * runs OnInitDialog, before Qt's own show handling, and painting and key presses follow the
 * template's two choices.
 */
#include "app/ShellDialog.h"

#include "model/SharedGlobals.h"
#include "res/SharedLooks.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

ShellDialog::ShellDialog(QWidget* parent, const Template& templ, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_template(templ)
{
    SetDlgCtrlID(templ.id);
    // A negative height asks for the character height without the internal leading. If kLogicalDpi
    // is 96, 9 points give -12.
    m_font.height = -qx::MulDiv(templ.fontPoints, qx::kLogicalDpi, 72);
    m_font.weight = FW_NORMAL;
    m_font.faceName = QStringLiteral("Arial");
    setFont(qx::MakeFont(m_font));
    setFixedSize(Units().Size(templ.widthDlu, templ.heightDlu));
}

void ShellDialog::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
        // Set before the call, so a show event raised from inside OnInitDialog does not run it
        // again.
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void ShellDialog::paintEvent(QPaintEvent* event)
{
    if (!m_template.dialogBrush) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), g_brDialog ? *g_brDialog : QBrush(qx::ToQColor(kDialogColor)));
}

void ShellDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_template.keysStayOpen && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        setFocus();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int ShellDialog::CaptionWidth(const QString& caption)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The icon and the minimise, maximise and close buttons, each about a
    // line high and square, and a margin at either end of the bar.
    const int buttons = 4 * metrics.height();
    const int margins = 2 * metrics.averageCharWidth();
    return metrics.horizontalAdvance(caption) + buttons + margins;
}

void ShellDialog::FitWidthToCaption()
{
    const int grow = CaptionWidth(windowTitle()) - width();
    if (grow <= 0)
        return;
    const int shift = grow / 2;
    // Grandchildren move along with their parents. Child windows are skipped because their
    // positions are on the screen, not in the dialog. With a width of 200 and a caption needing
    // 260, grow is 60 and each control moves 30 to the right.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->move(child->x() + shift, child->y());
    // Taken before the resize, which keeps the left edge and so would move the middle.
    const QPoint middle = geometry().center();
    setFixedSize(width() + grow, height());
    // A dialog not placed yet is centred on its parent when it is shown.
    if (testAttribute(Qt::WA_Moved))
        move(middle.x() - width() / 2, y());
}
