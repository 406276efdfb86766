#pragma once
// The grid's two modal loops, each behind a runner that a test replaces:
// the print dialog (a printer to print on, or none when cancelled) and the
// drag loop (the data, its picture and hot spot go out; the drop action the
// target chose comes back). {} restores the program's own: QPrintDialog and
// QDrag::exec. User-interface thread only.
#include <QMimeData>
#include <QPixmap>
#include <QPoint>
#include <QPrinter>
#include <functional>
#include <memory>

class QWidget;

namespace qx::grid {

using PrintDialogRunner = std::function<std::unique_ptr<QPrinter>(QWidget* parent)>;
using DragRunner = std::function<Qt::DropAction(QWidget* source, std::unique_ptr<QMimeData> data,
                                                const QPixmap& picture, const QPoint& hotSpot,
                                                Qt::DropActions allowed)>;

void SetPrintDialogRunner(PrintDialogRunner runner);
void SetDragRunner(DragRunner runner);

std::unique_ptr<QPrinter> RunPrintDialog(QWidget* parent);
Qt::DropAction RunDrag(QWidget* source, std::unique_ptr<QMimeData> data, const QPixmap& picture,
                       const QPoint& hotSpot, Qt::DropActions allowed);

} // namespace qx::grid
