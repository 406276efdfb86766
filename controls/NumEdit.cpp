#include "controls/NumEdit.h"

#include "controls/BitmapSlider.h"
#include "controls/Control.h"
#include "controls/NumSpin.h"
#include "controls/SpinBtn.h"
#include "controls/TextChange.h"
#include "controls/UiThread.h"
#include "controls/numtypes/NumTypes.h"
#include "model/SharedGlobals.h"
#include "model/ValueSteps.h"
#include "platform/Display.h"
#include "platform/Keys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>
#include <algorithm>

using namespace qx;
using numtypes::Parse;

// The edit's own text limit: what the user types or pastes may not make the
// text longer than the limit, while the program's own texts may be longer
// ("20.000" in a five-character delay edit). Of an insertion that does not
// fit, the first characters that fit are kept (as the name edit does); one
// that leaves no room is undone by Qt, which undoes a user edit that turns
// valid text invalid. The program's texts are let through, so that the text
// is valid whenever the user starts editing it.
class NumEdit::LimitValidator : public QValidator {
public:
    explicit LimitValidator(NumEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override
    {
        const qsizetype limit = m_edit->m_nLimitText;
        if (limit == 0 || input.size() <= limit || m_edit->m_bSettingText)
            return Acceptable;
        const TextChange change = SplitChange(m_edit->m_strLast, input, pos);
        const QString kept = LeftWhole(change.inserted, limit - change.before.size() - change.rest.size());
        if (kept.isEmpty())
            return Invalid;
        input = change.before + kept + change.rest;
        pos = int(change.before.size() + kept.size());
        return Acceptable;
    }

private:
    NumEdit* m_edit;
};

NumEdit::NumEdit(QWidget* parent, int id, const QRect& rect) : QLineEdit(parent)
{
    InitControl(*this, *this, id, rect);
    setFrame(false);
    // The edit takes the focus itself when clicked, after it has told its
    // parent (see mousePressEvent); Tab still reaches it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAutoFillBackground(false);
    setValidator(new LimitValidator(this));
    ApplyColours();
    connect(this, &QLineEdit::textEdited, this, [this] { m_bModified = TRUE; });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_strLast = text; });
}

NumEdit::~NumEdit() = default;

// --- Settings --------------------------------------------------------------------

numtypes::Settings NumEdit::Rules() const
{
    numtypes::Settings s;
    s.min = m_nMin;
    s.max = m_nMax;
    s.step = m_dStep;
    s.offset = m_dOffset;
    s.temperature = m_nTemperature;
    s.unit = m_strUnit;
    s.chinese = Chinese();
    return s;
}

void NumEdit::SetRange(int minimum, int maximum)
{
    QX_UI_THREAD_ONLY();
    if (minimum > maximum)
        std::swap(minimum, maximum);
    m_nMin = minimum;
    m_nMax = maximum;
    m_nPos = minimum;
}

void NumEdit::SetPos(int position)
{
    QX_UI_THREAD_ONLY();
    if (position < m_nMin || position > m_nMax)
        return;
    m_nPos = position;
    RefreshText();
}

int NumEdit::GetPos()
{
    QX_UI_THREAD_ONLY(m_nPos);
    // A text without a number stays pending: the commit then shows the
    // position again.
    if (m_bModified && ParsePending())
        m_bModified = FALSE;
    return m_nPos;
}

void NumEdit::SetStep(double step)
{
    QX_UI_THREAD_ONLY();
    m_dStep = step;
}

void NumEdit::SetOffset(double offset)
{
    QX_UI_THREAD_ONLY();
    m_dOffset = offset;
}

void NumEdit::SetType(int type, const QString& unit)
{
    QX_UI_THREAD_ONLY();
    m_nType = type;
    m_strUnit = unit;
    RefreshText();
}

void NumEdit::SetHighlight(bool on)
{
    QX_UI_THREAD_ONLY();
    if (on != m_bHighlight)
        SetHighlightLook(on);
}

void NumEdit::SetBuddySlider(BitmapSlider* slider)
{
    QX_UI_THREAD_ONLY();
    m_pSlider = slider;
}

void NumEdit::SetLimitText(UINT limit)
{
    QX_UI_THREAD_ONLY();
    m_nLimitText = limit;
}

void NumEdit::SetTemperature(int temperature)
{
    QX_UI_THREAD_ONLY();
    m_nTemperature = temperature;
    RefreshText();
}

void NumEdit::StepBy(int delta)
{
    QX_UI_THREAD_ONLY();
    m_nPos = int(std::clamp<long long>((long long)m_nPos + delta, m_nMin, m_nMax));
    RefreshText();
    SendCommand(0);
}

double NumEdit::RoundDecimals(double x, int n)
{
    return ::RoundDecimals(x, n);
}

void NumEdit::SetSpin(NumSpin* spin)
{
    QX_UI_THREAD_ONLY();
    m_pSpin = spin;
}

// --- Step button -------------------------------------------------------------------

void NumEdit::CreateStepButton(UINT id)
{
    QX_UI_THREAD_ONLY();
    if (m_bStepButton)
        return;
    m_pStepButton = new SpinBtn(this, int(id), rect());
    m_pStepButton->hide();
    m_pStepButton->setFont(font());
    m_pStepButton->SetText(text());
    m_bStepButton = TRUE;
}

void NumEdit::AttachSpin(int id, NumSpin* spin)
{
    QX_UI_THREAD_ONLY();
    if (m_pStepButton)
        m_pStepButton->AttachSpin(id, spin);
}

// --- Text ----------------------------------------------------------------------------

void NumEdit::ShowText(const QString& text)
{
    m_bSettingText = true;
    setText(text);
    m_bSettingText = false;
    if (m_pStepButton)
        m_pStepButton->SetText(text);
}

BOOL NumEdit::RefreshText()
{
    QX_UI_THREAD_ONLY(FALSE);
    const numtypes::Text shown = numtypes::FormatText(m_nType, m_nPos, Rules());
    if (shown.has) {
        m_nPos = shown.pos;
        ShowText(shown.text);
    }
    update();
    return TRUE;
}

void NumEdit::RefreshLanguage()
{
    QX_UI_THREAD_ONLY();
    if (m_nType >= 0 && m_nType <= 2) {
        RefreshText(); // the unit texts of the delays are in the language
        return;
    }
    static const QString off = QStringLiteral("OFF"), offChinese = QStringLiteral("关闭");
    QString shown = text();
    if (Chinese() && shown == off)
        shown = offChinese;
    else if (!Chinese() && shown == offChinese)
        shown = off;
    ShowText(shown);
}

bool NumEdit::ParsePending()
{
    const Parse r = numtypes::SilentParse(m_nType, text(), m_nPos, Rules());
    if (r.kind == Parse::NoNumber)
        return false;
    if (r.kind != Parse::Nothing)
        m_nPos = r.pos;
    return true;
}

// The commit when the focus leaves. A parent whose handler moves the focus
// back here, or runs an event loop (a modal box), can make the edit lose the
// focus again while the commit is on the stack: that loss commits nothing.
void NumEdit::KillFocusParse()
{
    if (m_bInKillFocus)
        return;
    const Parse r = numtypes::KillFocusParse(m_nType, text(), m_nPos, m_bModified, Rules());
    if (r.kind == Parse::Nothing)
        return;
    if (r.kind == Parse::NoNumber) {
        // A typo never reads as 0: the edit shows its position again and
        // reports nothing.
        m_bModified = FALSE;
        RefreshText();
        return;
    }
    m_nPos = r.pos;
    if (!m_bModified)
        return;
    RefreshText();
    m_bInKillFocus = true;
    QPointer<NumEdit> self(this);
    SendCommand(0);
    if (self)
        m_bInKillFocus = false;
}

// --- Look ------------------------------------------------------------------------------

void NumEdit::ApplyColours()
{
    QPalette pal = palette();
    // Not highlighted, the edit paints no background: the parent's skin shows
    // through under white text.
    const QColor base = m_bHighlight ? ToQColor(m_crHighlight) : QColor(Qt::transparent);
    const QColor ink = m_bHighlight ? QColor(Qt::black) : QColor(Qt::white);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, base);
        pal.setColor(group, QPalette::Text, ink);
    }
    // The disabled group is what a disabled page paints the edit with: only
    // an edit disabled itself turns grey.
    pal.setColor(QPalette::Disabled, QPalette::Base, base);
    pal.setColor(QPalette::Disabled, QPalette::Text, IsOwnEnabled(*this) ? ink : ToQColor(GetSysColor(COLOR_GRAYTEXT)));
    setPalette(pal);
}

void NumEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        ApplyColours();
}

void NumEdit::SetHighlightLook(bool on)
{
    m_bHighlight = on;
    ApplyColours();
    update();
}

BOOL NumEdit::ShowWindow(int command)
{
    QX_UI_THREAD_ONLY(m_bShown);
    if (command != SW_HIDE && command != SW_SHOW)
        return m_bShown;
    const BOOL wasVisible = !isHidden();
    if (m_bShown && command == SW_HIDE) {
        m_bShown = FALSE;
        hide();
    } else if (!m_bShown && command == SW_SHOW) {
        m_bShown = TRUE;
        show();
    } else if (m_bShown && !wasVisible && command == SW_SHOW) {
        show();
    } else if (!m_bShown && wasVisible && command == SW_HIDE) {
        hide();
    } else {
        return m_bShown;
    }
    return wasVisible;
}

BOOL NumEdit::EnableWindow(BOOL enable)
{
    QX_UI_THREAD_ONLY(FALSE);
    const BOOL wasDisabled = !isEnabled();
    setEnabled(enable);
    return wasDisabled;
}

void NumEdit::SetReadOnly(BOOL readOnly)
{
    QX_UI_THREAD_ONLY();
    update();
    if (m_pStepButton)
        m_pStepButton->setVisible(readOnly);
    setReadOnly(readOnly);
}

// --- Focus -------------------------------------------------------------------------------

void NumEdit::FocusGained()
{
    SetHighlightLook(true);
    if (m_pSlider)
        m_pSlider->SetHighlight(TRUE);
    if (isReadOnly()) {
        if (m_pStepButton)
            m_pStepButton->SetActive(TRUE);
    } else {
        selectAll();
    }
}

void NumEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The context menu gives the focus back: nothing to select anew.
    if (event->reason() != Qt::PopupFocusReason)
        FocusGained();
}

void NumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the context menu is no loss of focus; losing the activation is.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    QPointer<NumEdit> self(this);
    KillFocusParse();
    // The parent's handler may have destroyed the edit or given it the focus back.
    if (!self || hasFocus())
        return;
    if (m_pStepButton)
        m_pStepButton->SetActive(FALSE);
    SetHighlightLook(false);
    if (m_pSlider)
        m_pSlider->SetHighlight(FALSE);
}

// --- Mouse -------------------------------------------------------------------------------

// The left button's press: the parent hears of it first, then an edit without
// the focus takes it. True when the press gave the edit the focus (or the
// parent destroyed it): the press then places no caret.
bool NumEdit::LeftButtonDown()
{
    QPointer<NumEdit> self(this);
    if (GetParentWnd())
        SendCommand(0);
    if (!self)
        return true;
    if (hasFocus())
        return false;
    setFocus(Qt::MouseFocusReason);
    return true;
}

LRESULT NumEdit::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN) {
        LeftButtonDown();
        return 0;
    }
    return Wnd::OnMessage(msg, wParam, lParam);
}

void NumEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    QPointer<NumEdit> self(this);
    if (LeftButtonDown()) {
        // The focus gain selected the whole text; the press and its drag and
        // release must not move the caret over it.
        if (self)
            m_bSwallowClick = true;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void NumEdit::mouseMoveEvent(QMouseEvent* event)
{
    // A read-only edit has no drag selection.
    if (m_bSwallowClick || isReadOnly()) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void NumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bSwallowClick && event->button() == Qt::LeftButton) {
        m_bSwallowClick = false;
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void NumEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the first press of a double click notifies; the second one selects
    // a word, and then the focus-gained behaviour selects the whole text again.
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus())
                FocusGained();
        },
        Qt::QueuedConnection);
}

// --- Keys ----------------------------------------------------------------------------------

void NumEdit::PostKey(int virtualKey)
{
    if (virtualKey != 0)
        PostMessage(GetParentWnd(), WM_NUMEDIT_KEY, WPARAM(GetDlgCtrlID()), LPARAM(virtualKey));
}

void NumEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The dialog's keys belong to the screen.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab
        || key == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    if (isReadOnly() && (modifiers & Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    // Alt combinations are system keys.
    if (modifiers & Qt::AltModifier) {
        event->ignore();
        return;
    }
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier));
    if (plain && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const int delta = key == Qt::Key_Up ? 1 : -1;
        QPointer<NumEdit> self(this);
        if (m_pSpin)
            m_pSpin->DeltaPos(delta);
        if (self)
            PostKey(delta > 0 ? VK_UP : VK_DOWN);
        event->accept();
        return;
    }
    // Only printable ASCII is typed; a paste is not filtered (every parse
    // copes with any text).
    const QString typed = event->text();
    const bool foreign = !(modifiers & (Qt::ControlModifier | Qt::MetaModifier))
                         && std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() > 0x7F; });
    if (foreign)
        event->accept();
    else
        QLineEdit::keyPressEvent(event);
    // A modifier key's own press is made with that modifier held.
    const bool modifierKey = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
                             || key == Qt::Key_AltGr || key == Qt::Key_Meta;
    if (plain && !modifierKey)
        PostKey(VirtualKeyFromQt(key, event->modifiers()));
}
