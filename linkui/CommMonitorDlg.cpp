/*
 * Builds a fixed-size window with two scrolling text logs, a Clear button and two small edits, and
 * leaves it hidden. The constructor creates the controls, then OnInitDialog publishes the two
 * edits through global guarded pointers, which the destructor withdraws. AppendSent and
 * AppendReceived share one static routine that differs only in the log it is given.
 */
#include "linkui/CommMonitorDlg.h"

#include "model/SharedGlobals.h"
#include "platform/DialogUnits.h"
#include "platform/Display.h"
#include "platform/Sync.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

QPointer<QLineEdit> g_pMonitorEdit1;
QPointer<QLineEdit> g_pMonitorEdit2;

CommMonitorDlg::CommMonitorDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Lock"));
    setFont(qx::MakeFont(qx::SystemFontDescription()));
    const qx::DialogUnits du(font());
    setFixedSize(du.Size(476, 219));

    auto* sentLabel = new QLabel(QStringLiteral("写数据"), this);
    sentLabel->move(du.X(82), du.Y(6));
    auto* receivedLabel = new QLabel(QStringLiteral("读数据"), this);
    receivedLabel->move(du.X(326), du.Y(6));
    auto makeLog = [&](const QRect& rect) {
        auto* log = new QPlainTextEdit(this);
        log->setGeometry(rect);
        log->setFrameShape(QFrame::StyledPanel);
        log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        log->setLineWrapMode(QPlainTextEdit::NoWrap);
        return log;
    };
    m_editSent = makeLog(du.Rect(8, 22, 222, 169));
    m_editReceived = makeLog(du.Rect(239, 22, 207, 169));
    m_btnClear = new QPushButton(QStringLiteral("Clear"), this);
    m_btnClear->setGeometry(du.Rect(157, 197, 50, 14));
    m_edit1 = new QLineEdit(this);
    m_edit1->setGeometry(du.Rect(36, 194, 40, 14));
    m_edit2 = new QLineEdit(this);
    m_edit2->setGeometry(du.Rect(250, 195, 40, 14));
    connect(m_btnClear, &QPushButton::clicked, this, [this] { OnClear(); });

    // Comes after the edits are made, because it publishes their pointers.
    OnInitDialog();
    hide();
}

CommMonitorDlg::~CommMonitorDlg()
{
    // Withdraws the pointer only while it still names this window's edit; a second monitor made
    // later has put its own there, and that one must survive.
    if (g_pMonitorEdit1 == m_edit1)
        g_pMonitorEdit1 = nullptr;
    if (g_pMonitorEdit2 == m_edit2)
        g_pMonitorEdit2 = nullptr;
}

void CommMonitorDlg::OnInitDialog()
{
    g_pMonitorEdit1 = m_edit1;
    g_pMonitorEdit2 = m_edit2;
}

void CommMonitorDlg::Append(QPlainTextEdit& log, const QString& text, int stamp, int newline)
{
    // The whole log is rebuilt for each append, so the cost grows with its length. The stamp goes
    // between the text and the line end, and values other than 1 add neither.
    QString all = log.toPlainText() + text;
    if (stamp == 1)
        all += QStringLiteral(" (") + DelayText(qx::QueryCounter()) + QStringLiteral(")");
    if (newline == 1)
        all += QStringLiteral("\r\n");
    log.setPlainText(all);
    // setPlainText puts the view back at the top, so the bar is moved to its end after the text is
    // in.
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
}

void CommMonitorDlg::AppendSent(const QString& text, int stamp, int newline)
{
    Append(*m_editSent, text, stamp, newline);
}

void CommMonitorDlg::AppendReceived(const QString& text, int stamp, int newline)
{
    Append(*m_editReceived, text, stamp, newline);
}

void CommMonitorDlg::ShowClear()
{
    OnClear();
    show();
}

void CommMonitorDlg::OnClear()
{
    m_editSent->clear();
    m_editReceived->clear();
}
