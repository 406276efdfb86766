#pragma once
// The program's message box and its hidden helper window.
//
// MessageBox shows a message in the user's language with one of four button
// sets, in a box sized to the message within the screen (the template's size
// is the smallest; MessageBoxLayout decides the lines, and shortens a path in
// its middle only when the message would not fit on the screen otherwise),
// takes its caption from a mode, may close itself after a time, and
// records the answer in m_nResult (IDOK, IDCANCEL, IDYES, IDNO). Enter and the
// first focus go to the first button, or to the second with MB_DEFBUTTON2. Every box of
// the program reaches it through the message-box service once
// InstallMessageBoxPresenter has run.
//
// Modes (read as signed 32-bit values): 0 plain box with the caption given;
// 2000 and 2001 the prompt and warning captions in the user's language;
// -2/-3 and -4/-5 the Chinese/English prompt and warning captions whatever the
// language; any positive mode closes the box after that many milliseconds.
#include "platform/WinTypes.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLabel;
class QPushButton;

class MessageBox : public QDialog {
    Q_OBJECT
public:
    static constexpr UINT kCloseTimer = 300;
    static constexpr int kTextId = 1001;

    // The box with a parent; text, type, caption and mode follow with SetMessage.
    explicit MessageBox(QWidget* parent = nullptr);
    // The box without a parent. A null or empty caption shows the program's name.
    MessageBox(const QString& text, UINT type, const QString& caption, UINT mode);

    // Stores text, type and mode; the caption becomes the program's name
    // (the caption argument is not used) and a mode may replace it.
    void SetMessage(const QString& text, UINT type, const QString& caption, UINT mode);

    // Timer 300: records the Cancel answer of the type and closes the box.
    void OnTimer(UINT id);
    // Closed from outside, without the user (what it asked no longer
    // matters): answer becomes the result.
    void CloseWith(int answer);
    // The self-closing timer: whether it runs and its period in ms.
    bool IsTimerArmed() const { return m_timer.isActive(); }
    int TimerInterval() const { return m_timer.interval(); }

    QPushButton* m_btnCancel; // id 2
    QPushButton* m_btnOK;     // id 1
    QLabel* m_stText;         // id 1001
    QString m_strText;
    UINT m_nType = 0;
    UINT m_nMode = 0;
    QString m_strCaption;
    int m_nResult = IDCANCEL; // the answer; read it after the box has ended

protected:
    // Texts, caption, timer, button layout and the default button, before the
    // box is first shown.
    void OnInitDialog();
    void OnOK();
    void OnCancel();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void accept() override;
    void reject() override;
    // Every way out: the box is only hidden, so its timer stops here.
    void done(int result) override;

private:
    // The box's size and the places of its text and buttons for the text
    // (the template's are the smallest), the text as it is shown.
    void FitToText();
    // The buttons' texts and places for a type without icon bits.
    void SetButtonsOfType();

    enum class Exit { Ok, Cancel };
    // The answer recorded for a way out of the box (the timer's is Cancel's).
    int ResultOf(Exit exit) const;

    QTimer m_timer;
    bool m_bInitialised = false;
};

// Shows the program's box modally: the caption given (empty: the program's
// name), the mode from the call; answers with the box's m_nResult. A
// closable box's Close ends it (qx::SetOpenBoxCloser). User-interface thread
// only.
int RunProgramMessageBox(const QString& text, UINT type, int mode, const QString& caption = {});

// Makes RunProgramMessageBox the presenter of the message-box service.
void InstallMessageBoxPresenter();

// A hidden helper window that can show a message and press Enter in it one
// second later. The Enter goes to the box the program shows, and nowhere else.
class AutoEnterBox {
public:
    static constexpr int kWindowId = 1000;
    static constexpr UINT kEnterTimer = 100;
    static constexpr int kEnterTimerMs = 1000;
    static const QString kWindowText;

    AutoEnterBox();
    // Creates the hidden window at once.
    explicit AutoEnterBox(QWidget* parent);
    ~AutoEnterBox();
    AutoEnterBox(const AutoEnterBox&) = delete;
    AutoEnterBox& operator=(const AutoEnterBox&) = delete;

    // Creates the hidden child window of parent unless it exists. notify is
    // not used.
    bool EnsureWindow(QWidget* parent, QWidget* notify = nullptr);
    QWidget* GetWindow() const { return m_pWnd; }

    // Arms timer 100 (1000 ms), then shows text (type 0, mode 0); the timer's
    // Enter closes the box.
    int ShowAndPressEnter(const QString& text);
    // Presses Enter in the box the program shows, if any.
    void PressEnter();
    // Any timer: presses Enter and stops timer 100.
    void OnTimer(UINT id);
    bool IsTimerArmed() const { return m_timer.isActive(); }

    QString m_strText;
    bool m_bCreated = false;

private:
    QPointer<QWidget> m_pWnd;
    QTimer m_timer;
};
