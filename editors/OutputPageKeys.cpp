/*
 * Turns key presses in the page's edits into moves of the focus. PreTranslateMessage only posts a
 * message to the page, whose OnMessage calls back OnNumEditKey or OnEditEnter; these ask
 * OutputFieldRing for the step, and ApplyFieldStep carries it out. The moves thus happen after the
 * key itself has been dispatched.
 */
#include "editors/OutputPageKeys.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/BandEditor.h"
#include "editors/EqButtons.h"
#include "editors/OutputPage.h"
#include "editors/ResponseGraph.h"
#include "editors/OutputFieldRing.h"
#include "platform/Cursor.h"
#include "platform/GeometryQt.h"

#include <QApplication>

OutputPageKeys::OutputPageKeys(OutputPage& page, BandEditor& bands, const EqButtons& buttons, ResponseGraph& graph)
    : m_page(page), m_bands(bands), m_buttons(buttons), m_graph(graph)
{
}

NumEdit* OutputPageKeys::FocusedEdit() const
{
    auto* edit = dynamic_cast<NumEdit*>(QApplication::focusWidget());
    // An edit elsewhere in the program may hold the focus; it gives null, so its keys post nothing
    // to this page.
    return edit && m_page.isAncestorOf(edit) ? edit : nullptr;
}

BOOL OutputPageKeys::PreTranslateMessage(qx::MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    NumEdit* edit = FocusedEdit();
    switch (int(pMsg->wParam)) {
    case VK_RETURN:
        // In graphic mode Enter goes on along the gains as the right arrow.
        if (edit) {
            // The ring's Enter knows parametric mode only, so the mode has to be decided here.
            if (m_buttons.IsGraphicMode())
                qx::PostMessage(&m_page, WM_NUMEDIT_KEY, WPARAM(edit->GetDlgCtrlID()), VK_RIGHT);
            else
                qx::PostMessage(&m_page, WM_EDIT_ENTER, WPARAM(edit->GetDlgCtrlID()), 0);
        }
        break;
    case VK_TAB:
        if (edit)
            qx::PostMessage(&m_page, WM_NUMEDIT_KEY, WPARAM(edit->GetDlgCtrlID()), VK_RIGHT);
        break;
    case VK_ESCAPE:
        // The edit commits what was typed.
        m_page.setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
    // The view's filter sees these keys too.
    return FALSE;
}

void OutputPageKeys::OnNumEditKey(int id, int key)
{
    // Any other key moves no focus, but the pointer is still taken off the graph below.
    if (key == VK_LEFT)
        FocusPrevField(id);
    else if (key == VK_RIGHT)
        FocusNextField(id);
    MovePointerOffGraph();
}

void OutputPageKeys::OnEditEnter(int id)
{
    const OutputFieldRing::Step step = OutputFieldRing::Enter(id);
    ApplyFieldStep(step.focus, step.mark, step.clearFirst);
}

void OutputPageKeys::FocusNextField(int id)
{
    const OutputFieldRing::Step step = OutputFieldRing::Next(id, m_buttons.IsGraphicMode());
    ApplyFieldStep(step.focus, step.mark, step.clearFirst);
}

void OutputPageKeys::FocusPrevField(int id)
{
    const OutputFieldRing::Step step = OutputFieldRing::Prev(id, m_buttons.IsGraphicMode());
    ApplyFieldStep(step.focus, step.mark, step.clearFirst);
}

void OutputPageKeys::ApplyFieldStep(int focus, int mark, bool clearFirst)
{
    // Focus 0, the ring's answer for no move, ends here before the highlight is touched.
    NumEdit* edit = m_page.Edit(focus);
    if (!edit)
        return;
    if (clearFirst)
        m_bands.ClearBandHighlight();
    // The edit that is left commits here, and its handler highlights it.
    edit->setFocus(Qt::TabFocusReason);
    // The mark follows the focus change, because the commit of the edit being left sets a
    // highlight of its own. kMarkNone, -1, passes both tests and marks nothing, as on entry at the
    // first frequency.
    if (mark == OutputFieldRing::kMarkHighPass || mark == OutputFieldRing::kMarkLowPass)
        m_graph.Refresh(mark);
    else if (mark >= 0 && mark < OutputPage::kBandCount)
        m_bands.MarkBand(mark);
}

void OutputPageKeys::FocusFirstBand()
{
    // Focus already in a field stays there, and a hidden page must not take it.
    if (FocusedEdit() || !m_page.isVisible())
        return;
    const bool graphic = m_buttons.IsGraphicMode();
    // The id just before the row makes the right arrow land on its first field: 5199 leads to
    // 5200, 4999 to 5000.
    qx::PostMessage(&m_page, WM_NUMEDIT_KEY, WPARAM(graphic ? OutputFieldRing::kBeforeGain : OutputFieldRing::kBeforeFreq),
                VK_RIGHT);
    m_bands.HighlightBandEdit(0, 0, FALSE);
}

// A pointer resting on the graph would drag the band under it as soon as it
// moves: after a key it goes just below the graph's left edge.
void OutputPageKeys::MovePointerOffGraph()
{
    const CRect window = m_graph.WindowRect();
    const QPoint pointer = qx::GetCursorPos();
    // WindowRect and the cursor position are compared in screen coordinates; a pointer outside the
    // graph is left where it is.
    if (!window.PtInRect(CPoint(pointer.x(), pointer.y())))
        return;
    const int bottom = m_graph.mapToGlobal(QPoint(0, m_graph.Plot().ClientRect().bottom)).y();
    qx::SetCursorPos(QPoint(window.left, bottom));
}
