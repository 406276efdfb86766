#include "app/LockDataDlg.h"

#include "platform/Display.h"

CLockDataDlg::CLockDataDlg(QWidget* view) : CStandInDialog(view, IDD, 476, 219, 10, QStringLiteral("Lock"))
{
    // The template's font is the system font, not Arial.
    setFont(qx::MakeFont(qx::SystemFontDescription()));
    setFixedSize(TemplateSize(476, 219, font()));
    hide();
}
