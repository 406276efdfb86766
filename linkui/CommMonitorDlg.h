#pragma once
// The communication monitor (template 109): a log of the data written and a
// log of the data read, with time stamps on request. The main view makes it
// hidden at start; nothing of the program writes to it or shows it, it stays
// for whoever wants to watch the link.
//
// User-interface thread only.
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The two small edits of the monitor (1884, 1885), kept while it lives.
extern QPointer<QLineEdit> g_pMonitorEdit1;
extern QPointer<QLineEdit> g_pMonitorEdit2;

class CommMonitorDlg : public QDialog
{
public:
    static constexpr int IDD = 109;
    static constexpr int IDC_SENT_LOG = 1221;
    static constexpr int IDC_RECEIVED_LOG = 1024;
    static constexpr int IDC_CLEAR = 1222;
    static constexpr int IDC_EDIT_1 = 1884;
    static constexpr int IDC_EDIT_2 = 1885;

    // Made hidden.
    explicit CommMonitorDlg(QWidget* parent = nullptr);
    ~CommMonitorDlg() override;

    void OnInitDialog();
    // Appends the text to the log; with stamp 1 " (" + the time as
    // DelayText makes it + ")", with newline 1 a line end; then the log
    // shows its last line.
    void AppendSent(const QString& text, int stamp, int newline);
    void AppendReceived(const QString& text, int stamp, int newline);
    // Empties both logs and shows the window.
    void ShowClear();
    // Button 1222: empties both logs.
    void OnClear();

    QPlainTextEdit* SentLog() const { return m_editSent; }
    QPlainTextEdit* ReceivedLog() const { return m_editReceived; }
    QPushButton* ClearButton() const { return m_btnClear; }

private:
    static void Append(QPlainTextEdit& log, const QString& text, int stamp, int newline);

    QPlainTextEdit* m_editSent = nullptr;     // 1221
    QPlainTextEdit* m_editReceived = nullptr; // 1024
    QPushButton* m_btnClear = nullptr;        // 1222
    QLineEdit* m_edit1 = nullptr;             // 1884
    QLineEdit* m_edit2 = nullptr;             // 1885
};
