#include "app/ShellDialog.h"

#include "model/SharedGlobals.h"
#include "res/SharedLooks.h"

#include <QKeyEvent>
#include <QPainter>

ShellDialog::ShellDialog(QWidget* parent, const Template& templ, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_template(templ)
{
    SetDlgCtrlID(templ.id);
    m_font.height = -qx::MulDiv(templ.fontPoints, qx::kLogicalDpi, 72);
    m_font.weight = FW_NORMAL;
    m_font.faceName = QStringLiteral("Arial");
    setFont(qx::MakeFont(m_font));
    setFixedSize(Units().Size(templ.widthDlu, templ.heightDlu));
}

void ShellDialog::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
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
