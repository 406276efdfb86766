// The output page's keyboard navigation: its key filter, the field ring's
// moves and the pointer kept off the graph while the keys work.
#include "editors/OutputPage.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/TwoStateButton.h"
#include "editors/ResponseGraph.h"
#include "editors/OutputFieldRing.h"
#include "platform/Cursor.h"
#include "platform/GeometryQt.h"

#include <QApplication>

bool OutputPage::IsGraphicMode() const
{
    return m_pEqMode && m_pEqMode->GetState() == 1;
}

NumEdit* OutputPage::FocusedEdit() const
{
    auto* edit = dynamic_cast<NumEdit*>(QApplication::focusWidget());
    return edit && isAncestorOf(edit) ? edit : nullptr;
}

BOOL OutputPage::PreTranslateMessage(qx::MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    NumEdit* edit = FocusedEdit();
    switch (int(pMsg->wParam)) {
    case VK_RETURN:
        // In graphic mode Enter goes on along the gains as the right arrow.
        if (edit) {
            if (IsGraphicMode())
                PostMessage(this, WM_NUMEDIT_KEY, WPARAM(edit->GetDlgCtrlID()), VK_RIGHT);
            else
                PostMessage(this, WM_EDIT_ENTER, WPARAM(edit->GetDlgCtrlID()), 0);
        }
        break;
    case VK_TAB:
        if (edit)
            PostMessage(this, WM_NUMEDIT_KEY, WPARAM(edit->GetDlgCtrlID()), VK_RIGHT);
        break;
    case VK_ESCAPE:
        // The edit commits what was typed.
        setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
    // The view's filter sees these keys too.
    return FALSE;
}

void OutputPage::OnNumEditKey(int id, int key)
{
    if (key == VK_LEFT)
        FocusPrevField(id);
    else if (key == VK_RIGHT)
        FocusNextField(id);
    MovePointerOffGraph();
}

void OutputPage::OnEditEnter(int id)
{
    const OutputFieldRing::Step step = OutputFieldRing::Enter(id);
    ApplyFieldStep(step.focus, step.mark, step.clearFirst);
}

void OutputPage::FocusNextField(int id)
{
    const OutputFieldRing::Step step = OutputFieldRing::Next(id, IsGraphicMode());
    ApplyFieldStep(step.focus, step.mark, step.clearFirst);
}

void OutputPage::FocusPrevField(int id)
{
    const OutputFieldRing::Step step = OutputFieldRing::Prev(id, IsGraphicMode());
    ApplyFieldStep(step.focus, step.mark, step.clearFirst);
}

void OutputPage::ApplyFieldStep(int focus, int mark, bool clearFirst)
{
    NumEdit* edit = Edit(focus);
    if (!edit)
        return;
    if (clearFirst)
        ClearBandHighlight();
    // The edit that is left commits here, and its handler highlights it.
    edit->setFocus(Qt::TabFocusReason);
    if (mark == OutputFieldRing::kMarkHighPass || mark == OutputFieldRing::kMarkLowPass)
        m_pGraph->Refresh(mark);
    else if (mark >= 0 && mark < kBandCount)
        MarkBand(mark);
}

void OutputPage::FocusFirstBand()
{
    if (FocusedEdit() || !isVisible())
        return;
    const bool graphic = IsGraphicMode();
    PostMessage(this, WM_NUMEDIT_KEY, WPARAM(graphic ? OutputFieldRing::kBeforeGain : OutputFieldRing::kBeforeFreq),
                VK_RIGHT);
    HighlightBandEdit(0, 0, FALSE);
}

// A pointer resting on the graph would drag the band under it as soon as it
// moves: after a key it goes just below the graph's left edge.
void OutputPage::MovePointerOffGraph()
{
    if (!m_pGraph)
        return;
    const CRect window = m_pGraph->WindowRect();
    const QPoint pointer = qx::GetCursorPos();
    if (!window.PtInRect(CPoint(pointer.x(), pointer.y())))
        return;
    const int bottom = m_pGraph->mapToGlobal(QPoint(0, m_pGraph->m_rcClient.bottom)).y();
    qx::SetCursorPos(QPoint(window.left, bottom));
}
