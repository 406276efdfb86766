/*
 * Paints bevelled panels, swallows mouse events on them and sizes dialogs from template units. The
 * panel and the dialog share one paint routine, and the dialog adds a one-time initialisation at
 * its first show.
 */
#include "editors/StandIn.h"

#include "platform/DialogUnits.h"
#include "platform/Display.h"
#include "res/Palette.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The dark edges are drawn last, so they own the top-right and bottom-left corner pixels.
void PaintPanel(QWidget& widget)
{
    QPainter painter(&widget);
    const QRect r = widget.rect();
    painter.fillRect(r, QColor::fromRgb(qx::pal::kPanel));
    painter.setPen(QColor::fromRgb(qx::pal::kBevelLight));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(QColor::fromRgb(qx::pal::kBevelDark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

CStandInPanel::CStandInPanel(QWidget* parent, int templateId, QSize size) : QWidget(parent)
{
    SetDlgCtrlID(templateId);
    resize(size);
}

void CStandInPanel::paintEvent(QPaintEvent*)
{
    PaintPanel(*this);
}

void CStandInPanel::mousePressEvent(QMouseEvent* event)
{
    // Accepting the event stops Qt from passing it on to the parent widget.
    event->accept();
}

void CStandInPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void CStandInPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void CStandInPanel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

QFont TemplateFont(const QString& face, int points)
{
    // Points become pixels at 96 per inch: 9 points give 9 * 96 / 72 = 12, passed as -12.
    return qx::MakeFont(face, -qx::MulDiv(points, 96, 72), FW_NORMAL);
}

QSize TemplateSize(int widthDlu, int heightDlu, const QFont& font)
{
    return qx::DialogUnits(font).Size(widthDlu, heightDlu);
}

CStandInDialog::CStandInDialog(QWidget* parent, int templateId, int widthDlu, int heightDlu, int fontPoints,
                               const QString& caption)
    : QDialog(parent)
{
    SetDlgCtrlID(templateId);
    setFont(TemplateFont(QStringLiteral("Arial"), fontPoints));
    // Needs the font set just above, because the dialog units are measured in it.
    setFixedSize(TemplateSize(widthDlu, heightDlu, font()));
    setWindowTitle(caption);
}

void CStandInDialog::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
        // Set before the call, so a show event raised inside OnInitDialog cannot run it again.
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CStandInDialog::paintEvent(QPaintEvent*)
{
    PaintPanel(*this);
}
