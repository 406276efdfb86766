/*
 * Two file-wide slots decide whether a print or drag request goes to an installed function or to
 * Qt's own modal loop. An empty std::function tests false, so passing {} to a setter brings the Qt
 * path back.
 */
#include "controls/grid/GridRunners.h"

#include <QDrag>
#include <QPrintDialog>

namespace qx::grid {

namespace {

PrintDialogRunner g_printRunner;
DragRunner g_dragRunner;

} // namespace

void SetPrintDialogRunner(PrintDialogRunner runner)
{
    g_printRunner = std::move(runner);
}

void SetDragRunner(DragRunner runner)
{
    g_dragRunner = std::move(runner);
}

std::unique_ptr<QPrinter> RunPrintDialog(QWidget* parent)
{
    if (g_printRunner)
        return g_printRunner(parent);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The dialog works on the printer through a plain pointer; declared after it, the dialog is
    // destroyed first.
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

Qt::DropAction RunDrag(QWidget* source, std::unique_ptr<QMimeData> data, const QPixmap& picture,
                       const QPoint& hotSpot, Qt::DropActions allowed)
{
    if (g_dragRunner)
        return g_dragRunner(source, std::move(data), picture, hotSpot, allowed);
    auto* drag = new QDrag(source); // deleted by Qt when the drag ends
    // QDrag takes ownership of the data, hence release().
    drag->setMimeData(data.release());
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
    }
    return drag->exec(allowed);
}

} // namespace qx::grid
