/*
 * A modal dialog that lays itself out when first shown, and a helper that answers such a box with
 * a posted Enter. Text, type and mode are plain fields until the first showEvent turns them into
 * size, caption, timer and buttons. Buttons, keys, the close box and the timer take their answer
 * from ResultOf, which reads the type again, while CloseWith brings its own; all of them end in
 * done. The answer is in m_nResult, not in the dialog's result code, and is read once exec has
 * returned.
 */
#include "controls/MessageBox.h"

#include "controls/MessageBoxLayout.h"
#include "controls/UiThread.h"
#include "model/SharedGlobals.h"
#include "platform/DialogUnits.h"
#include "platform/Display.h"
#include "platform/MsgBox.h"
#include "platform/Wnd.h"
#include "res/SharedLooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// --- MessageBox -------------------------------------------------------------------

namespace {

// The box's template, in dialog units of its font (Arial 12 px): the
// smallest box; a longer text makes it larger (MessageBoxLayout).
constexpr int kDialogWidth = MessageBoxLayout::kMinWidthDlu, kDialogHeight = MessageBoxLayout::kMinHeightDlu;
constexpr QRect kOkRect(37, 56, 50, 14);
constexpr QRect kCancelRect(101, 56, 50, 14);

// A type with one of these bits set bypasses the button sets: 0x24 keeps both buttons as OK and
// Cancel and answers IDOK or IDCANCEL, not IDYES or IDNO.
constexpr UINT kIconMask = 0xF0;
constexpr UINT kTypeOk = 0, kTypeOkCancel = 1, kTypeYesNo = 4, kTypeCancelOnly = 6;

QRect Map(const qx::DialogUnits& du, const QRect& r)
{
    return du.Rect(r.x(), r.y(), r.width(), r.height());
}

// Keeps the vertical place; a button 60 pixels wide in a client area of 200 moves to x = 70.
void CentreHorizontally(QWidget& button, int clientWidth)
{
    button.move((clientWidth - button.width()) / 2, button.y());
}

} // namespace

MessageBox::MessageBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_btnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_btnOK(new QPushButton(QStringLiteral("OK"), this)),
      m_stText(new QLabel(this)),
      m_strCaption(g_strAppTitle)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("AfxMessageBox"));
    setFont(qx::MakeFont(QStringLiteral("Arial"), -12, FW_NORMAL));

    // Dialog units scale with the font, so the font has to be set before this.
    const qx::DialogUnits du(font());
    setFixedSize(du.Size(kDialogWidth, kDialogHeight));
    m_btnOK->setGeometry(Map(du, kOkRect));
    m_btnCancel->setGeometry(Map(du, kCancelRect));
    m_stText->setGeometry(MessageBoxLayout(QString(), font(), QRect(0, 0, 1024, 768)).TextRect());
    m_stText->setTextFormat(Qt::PlainText); // a path is never markup
    m_stText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The lines are the layout's: the label never wraps them again.
    m_stText->setWordWrap(false);
    m_btnOK->setDefault(true);
    setTabOrder(m_btnOK, m_btnCancel);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kCloseTimer); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

MessageBox::MessageBox(const QString& text, UINT type, const QString& caption, UINT mode)
    : MessageBox(nullptr)
{
    m_strText = text;
    m_nType = type;
    m_nMode = mode;
    m_strCaption = caption.isEmpty() ? g_strAppTitle : caption;
}

// Changes fields only, so call it before the first show. Later the label and buttons stay as laid
// out, while ResultOf already goes by the new type.
void MessageBox::SetMessage(const QString& text, UINT type, const QString& /*caption*/, UINT mode)
{
    QX_UI_THREAD_ONLY();
    m_strText = text;
    m_nType = type;
    m_nMode = mode;
    m_strCaption = g_strAppTitle;
}

// Shifts the buttons from where they stand, so it relies on the template places set in the
// constructor and must run once per box; a second run would add the shift again.
void MessageBox::FitToText()
{
    const QScreen* shown = screen();
    const QRect room = shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
    const MessageBoxLayout layout(m_strText, font(), room);
    setFixedSize(layout.BoxSize());
    m_stText->setGeometry(layout.TextRect());
    m_stText->setText(layout.Shown());
    for (QPushButton* button : {m_btnOK, m_btnCancel})
        button->move(button->x() + layout.ButtonShift(), layout.ButtonTop());
}

void MessageBox::OnInitDialog()
{
    FitToText();
    QString caption = m_strCaption;

    // The mode is stored unsigned: -2 is held as 4294967294 and becomes -2 again here.
    const int mode = int(m_nMode);
    if (mode == 2000)
        caption = LangText(g_strPromptCn, g_strPromptEn);
    else if (mode == 2001)
        caption = LangText(g_strWarningCn, g_strWarningEn);
    else if (mode == -2)
        caption = g_strPromptCn;
    else if (mode == -3)
        caption = g_strPromptEn;
    else if (mode == -4)
        caption = g_strWarningCn;
    else if (mode == -5)
        caption = g_strWarningEn;
    setWindowTitle(caption);
    // 2000 and 2001 are positive too, so a box with those captions also closes itself after about
    // two seconds.
    if (mode > 0)
        m_timer.start(mode);

    if (!(m_nType & kIconMask)) // else both buttons keep the template's texts and places
        SetButtonsOfType();
    // Has to follow SetButtonsOfType, which may hide Cancel: type 0x100 shows OK alone and OK
    // stays the default, while 0x104 makes NO the default.
    if ((m_nType & MB_DEFMASK) == MB_DEFBUTTON2 && !m_btnCancel->isHidden()) {
        // Enter and the first focus give the second answer (No, Cancel).
        m_btnOK->setDefault(false);
        m_btnCancel->setDefault(true);
        m_btnCancel->setFocus();
    }
}

// Needs the final width from FitToText to centre a single button. A low nibble not listed here
// leaves the template's OK and Cancel as they are.
void MessageBox::SetButtonsOfType()
{
    const bool cn = Chinese();
    switch (m_nType & 0x0F) {
    case kTypeOk:
        m_btnOK->setText(cn ? QStringLiteral("确定") : QStringLiteral("OK"));
        m_btnCancel->hide();
        CentreHorizontally(*m_btnOK, width());
        break;
    case kTypeOkCancel:
        m_btnOK->setText(cn ? QStringLiteral("确定") : QStringLiteral("OK"));
        m_btnCancel->setText(cn ? QStringLiteral("取消") : QStringLiteral("Cancel"));
        break;
    case kTypeYesNo:
        m_btnOK->setText(cn ? QStringLiteral("是") : QStringLiteral("YES"));
        m_btnCancel->setText(cn ? QStringLiteral("否") : QStringLiteral("NO"));
        break;
    case kTypeCancelOnly:
        m_btnOK->hide();
        m_btnCancel->setText(cn ? QStringLiteral("退出") : QStringLiteral("Quit"));
        CentreHorizontally(*m_btnCancel, width());
        m_btnCancel->setFocus();
        break;
    default:
        break;
    }
}

// The type decides what leaving means: for type 4 Escape or the timer gives IDNO, and for type 0
// every way out through here gives IDOK, since there is nothing to refuse.
int MessageBox::ResultOf(Exit exit) const
{
    const bool ok = exit == Exit::Ok;
    if (!(m_nType & kIconMask)) {
        switch (m_nType & 0x0F) {
        case kTypeOk: return IDOK;
        case kTypeOkCancel: return ok ? IDOK : IDCANCEL;
        case kTypeYesNo: return ok ? IDYES : IDNO;
        case kTypeCancelOnly:
            if (!ok)
                return IDCANCEL;
            break;
        default: break;
        }
    }
    // No answer of its own: OK gives IDOK, every other way out (and Enter
    // while OK is hidden) IDCANCEL.
    return ok && !m_btnOK->isHidden() ? IDOK : IDCANCEL;
}

// Records the answer before closing. The base class's accept is named explicitly because the
// override calls OnOK and would recurse without end.
void MessageBox::OnOK()
{
    m_nResult = ResultOf(Exit::Ok);
    QDialog::accept();
}

void MessageBox::OnCancel()
{
    m_nResult = ResultOf(Exit::Cancel);
    QDialog::reject();
}

void MessageBox::OnTimer(UINT id)
{
    if (id != kCloseTimer)
        return;
    // Accepting only ends the dialog; the recorded answer is still the Cancel one.
    m_nResult = ResultOf(Exit::Cancel);
    QDialog::accept();
}

// Goes straight to done, since accept or reject would replace the given answer with the type's
// own.
void MessageBox::CloseWith(int answer)
{
    QX_UI_THREAD_ONLY();
    m_nResult = answer;
    done(QDialog::Rejected);
}

void MessageBox::accept()
{
    OnOK();
}

void MessageBox::reject()
{
    OnCancel(); // Escape and the close box
}

// A timeout arriving after the box was answered would overwrite m_nResult.
void MessageBox::done(int result)
{
    m_timer.stop();
    QDialog::done(result);
}

void MessageBox::showEvent(QShowEvent* event)
{
    // A box shown again keeps its first layout, caption and buttons, and its closing timer is not
    // started again.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void MessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the focused button, else the default one.
        const QWidget* focus = focusWidget();
        // With the focus on neither button the default one decides. A hidden Cancel is never
        // chosen, so a box with OK alone always takes the OK path.
        const bool cancel = m_btnCancel->isVisible()
                            && (focus == m_btnCancel || (focus != m_btnOK && m_btnCancel->isDefault()));
        if (cancel)
            OnCancel();
        else
            OnOK();
        return;
    }
    QDialog::keyPressEvent(event);
}

int RunProgramMessageBox(const QString& text, UINT type, int mode, const QString& caption)
{
    MessageBox box(text, type, caption, UINT(mode));
    qx::SetOpenBoxCloser([&box](int answer) { box.CloseWith(answer); });
    box.exec();
    return box.m_nResult;
}

void InstallMessageBoxPresenter()
{
    qx::SetMessageBoxPresenter(RunProgramMessageBox);
}

// --- AutoEnterBox -----------------------------------------------------------------------

namespace {

class HiddenWnd : public QWidget, public qx::Wnd {
public:
    explicit HiddenWnd(QWidget* parent) : QWidget(parent)
    {
        SetDlgCtrlID(AutoEnterBox::kWindowId);
        setWindowTitle(AutoEnterBox::kWindowText);
        setGeometry(QRect());
        hide();
    }
};

} // namespace

const QString AutoEnterBox::kWindowText = QStringLiteral("{62BAB41D-B6BB-402C-89EF-5B86830DF68C}");

AutoEnterBox::AutoEnterBox()
{
    m_timer.setSingleShot(false);
    // The timer is a member and dies with this object, so the captured pointer cannot outlive it.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTimer(kEnterTimer); });
}

AutoEnterBox::AutoEnterBox(QWidget* parent) : AutoEnterBox()
{
    EnsureWindow(parent);
}

AutoEnterBox::~AutoEnterBox()
{
    // The parent may have destroyed the window already; the QPointer is then null and the delete
    // does nothing.
    delete m_pWnd.data();
}

bool AutoEnterBox::EnsureWindow(QWidget* parent, QWidget* /*notify*/)
{
    QX_UI_THREAD_ONLY(false);
    // Also true when a parent took the earlier window down with it, so a new one is made under the
    // parent given now.
    if (!m_pWnd) {
        m_pWnd = new HiddenWnd(parent);
        m_bCreated = true;
    }
    return m_bCreated;
}

int AutoEnterBox::ShowAndPressEnter(const QString& text)
{
    QX_UI_THREAD_ONLY(IDOK);
    // Started before the box, because showing it blocks until it is answered; the timeout is
    // delivered by the box's own event loop.
    m_timer.start(kEnterTimerMs);
    return qx::DoMessageBox(text, MB_OK, 0);
}

// Posts the keys to the dialog itself rather than to its focused child, so the box's keyPressEvent
// picks the button. Without an active modal widget nothing is sent.
void AutoEnterBox::PressEnter()
{
    QX_UI_THREAD_ONLY();
    QWidget* box = QApplication::activeModalWidget();
    if (!box)
        return;
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
}

// The keys are only queued by PressEnter, so this repeating timer is stopped before the box
// handles them, and one arming gives one Enter.
void AutoEnterBox::OnTimer(UINT)
{
    PressEnter();
    m_timer.stop();
}
