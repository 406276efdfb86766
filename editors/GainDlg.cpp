/*
 * Passes the strip's control id and fixed size to the base panel.
 */
#include "editors/GainDlg.h"

CGainDlg::CGainDlg(QWidget* parent) : CStandInPanel(parent, IDD, QSize(kWidth, kHeight))
{
}
