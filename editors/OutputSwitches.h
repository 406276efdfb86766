#pragma once
// The output page's on/off settings of the output record that need no editor
// of their own: one button each, made from one row (the record's field, the
// button's id, its place on the page, its looks). A click writes the other
// state through the field's row (OutputChannel::SetFieldValue, which copies
// it to the group as the row says and marks its item for the change
// scheduler); a refresh shows the current output's value (FieldValue). A new
// per-output setting is a row here (docs/ARCHITECTURE.md, "Adding a
// per-output setting"); the page's layout table lists the rows' places.
//
// The buttons are children of the page, which routes their clicks here.
// User-interface thread only.
#include "model/OutputRecord.h"
#include "platform/Geometry.h"

#include <span>
#include <vector>

class OutputChannel;
class OutputPageContext;
class QWidget;
class TwoStateButton;

class OutputSwitches {
public:
    struct Row {
        OutputRecord::Field field; // one byte: 0 off, anything else on
        int id;                    // the button's control id
        CRect rect;                // on the page, above the strips; 80 x 25, the art's size
        int firstLook;             // the first of its looks (SwitchLook)
    };
    // The page's switches, in tab order.
    static std::span<const Row> Rows();

    // Creates a button per row on the page.
    OutputSwitches(QWidget& page, OutputPageContext& context, std::span<const Row> rows = Rows());
    OutputSwitches(const OutputSwitches&) = delete;
    OutputSwitches& operator=(const OutputSwitches&) = delete;

    // The looks in the language shown.
    void ApplyLanguage();
    // Each button shows out's value of its field.
    void ShowOutput(const OutputChannel& out);
    // The button of a row, or null for another id.
    TwoStateButton* Button(int id) const;
    // A click of a row's button: the current output's field switched over.
    // False for an id of no row.
    bool OnClick(int id);

private:
    OutputPageContext& m_context;
    std::span<const Row> m_rows;
    std::vector<TwoStateButton*> m_buttons; // row by row
};
