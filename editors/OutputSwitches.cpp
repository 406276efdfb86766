/*
 * Ties on/off buttons to one-byte fields of the current output. The constructor makes one button
 * per row in row order, so one index serves both m_rows and m_buttons. ShowOutput carries the
 * model's values to the buttons, OnClick carries a click back to the model, and ApplyLanguage
 * changes only the pictures.
 */
#include "editors/OutputSwitches.h"

#include "controls/TwoStateButton.h"
#include "editors/OutputPageContext.h"
#include "editors/OutputPageLayout.h"
#include "model/OutputChannel.h"
#include "model/ScreenState.h"
#include "platform/GeometryQt.h"
#include "res/ResourceIds.h"

std::span<const OutputSwitches::Row> OutputSwitches::Rows()
{
    // Each row's art is a caption in res/OutputPageArt.cpp under its first
    // look; its place (OutputPageLayout::At) must stay clear of the other
    // controls (the layout test holds it).
    static const std::vector<Row> kRows = {};
    // The span only points into the table, so the table must be static to outlive the call.
    return kRows;
}

namespace {

void ApplyLooks(TwoStateButton& button, int first)
{
    const bool chinese = Chinese() != 0;
    const auto look = [&](bool on, bool hover) { return UINT(SwitchLook(first, chinese, on, hover)); };
    // The on looks come first, then the off looks; in both groups the hover look fills the last
    // two places.
    button.SetBitmaps(look(true, false), look(true, true), look(true, true), look(false, false), look(false, true),
                      look(false, true));
}

} // namespace

OutputSwitches::OutputSwitches(QWidget& page, OutputPageContext& context, std::span<const Row> rows)
    : m_context(context), m_rows(rows)
{
    for (const Row& row : m_rows) {
        Q_ASSERT(OutputRecord::Row(row.field).size == 1);
        auto* button = new TwoStateButton(&page, row.id, qx::ToQRect(row.rect));
        button->SetNotifyMouseMove(TRUE);
        ApplyLooks(*button, row.firstLook);
        m_buttons.push_back(button);
    }
}

void OutputSwitches::ApplyLanguage()
{
    for (std::size_t k = 0; k < m_rows.size(); ++k)
        ApplyLooks(*m_buttons[k], m_rows[k].firstLook);
}

void OutputSwitches::ShowOutput(const OutputChannel& out)
{
    for (std::size_t k = 0; k < m_rows.size(); ++k)
        m_buttons[k]->SetState(out.FieldValue(m_rows[k].field) != 0 ? 1 : 0);
}

TwoStateButton* OutputSwitches::Button(int id) const
{
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        if (m_rows[k].id == id)
            return m_buttons[k];
    }
    return nullptr;
}

bool OutputSwitches::OnClick(int id)
{
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        if (m_rows[k].id != id)
            continue;
        if (OutputChannel* out = m_context.CurrentOutput()) {
            const OutputRecord::Field field = m_rows[k].field;
            // Any non-zero value counts as on: 5 becomes 0, and 0 becomes 1.
            if (out->SetFieldValue(field, out->FieldValue(field) != 0 ? 0 : 1))
                m_context.SetModified();
            // Read back from the record, so the button shows what is stored even when the write
            // returned false.
            m_buttons[k]->SetState(out->FieldValue(field) != 0 ? 1 : 0);
        }
        // A row's id counts as handled even with no current output, when nothing changes.
        return true;
    }
    return false;
}
