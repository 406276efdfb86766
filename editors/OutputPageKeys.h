#pragma once
// The output page's keyboard navigation: its key filter, the moves along the
// ring of numeric fields (editors/OutputFieldRing.h) and the pointer kept off
// the graph while the keys work.
//
// The arrows walk the ring, Tab acts as the right arrow and Enter walks down
// a band's column (in graphic mode along the gains, as the right arrow). A
// move onto a band's field marks the band; onto a crossover edit it selects
// the crossover's marker on the graph. Enter, Tab and Escape in an edit are
// never consumed here: the view's filter sees them next (Enter and Escape
// take the focus to the view, so the edit commits; Tab comes to
// FocusFirstBand).
//
// The page owns it and routes its key messages here. User-interface thread
// only.
#include "platform/WinTypes.h"
#include "platform/Wnd.h"

class BandEditor;
class EqButtons;
class NumEdit;
class OutputPage;
class ResponseGraph;

class OutputPageKeys {
public:
    OutputPageKeys(OutputPage& page, BandEditor& bands, const EqButtons& buttons, ResponseGraph& graph);
    OutputPageKeys(const OutputPageKeys&) = delete;
    OutputPageKeys& operator=(const OutputPageKeys&) = delete;

    // The page's key filter: posts the move a key in an edit asks for.
    BOOL PreTranslateMessage(qx::MSG* pMsg);
    // WM_NUMEDIT_KEY: left and right arrows move along the ring; after every
    // key the pointer leaves the graph, so a band under it does not follow.
    void OnNumEditKey(int id, int key);
    // WM_EDIT_ENTER (parametric mode): down the band's column.
    void OnEditEnter(int id);
    void FocusNextField(int id);
    void FocusPrevField(int id);
    // Tab from outside the fields: the first field of the ring (graphic:
    // gain 5000 with band 0 marked; parametric: frequency 5200, no band).
    // Nothing while an edit has the focus or the page is hidden.
    void FocusFirstBand();

private:
    // The page's numeric edit that has the focus, or null.
    NumEdit* FocusedEdit() const;
    void ApplyFieldStep(int focus, int mark, bool clearFirst);
    void MovePointerOffGraph();

    OutputPage& m_page;
    BandEditor& m_bands;
    const EqButtons& m_buttons;
    ResponseGraph& m_graph;
};
