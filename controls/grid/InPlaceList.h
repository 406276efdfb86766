#pragma once
// The drop-down editor of a combo grid's option column: a combo box over the
// cell holding the column's options, four rows shown when dropped, as wide as
// the widest option. In the drop-down style (CBS_DROPDOWN) a text can be
// typed in its edit part (InPlaceListEdit, id 1001), which treats its first
// key as the text editor does except that a typed space replaces the text;
// in the drop-down-list style (CBS_DROPDOWNLIST) only an option can be picked.
// Tab, Return and Escape (which restores the text) end the editing; the
// arrows and Page Up/Down move in the list and end it only with Ctrl. It ends,
// too, when the focus goes to another window (its own list is no other
// window), sending the grid the same one record as the text editor.
#include "controls/grid/InPlaceEdit.h"

#include <QComboBox>
#include <QStringList>

constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

class InPlaceListEdit : public QLineEdit, public qx::Wnd {
public:
    static constexpr int kId = 1001;
    explicit InPlaceListEdit(QWidget* parent);
};

class InPlaceList : public qx::grid::InPlaceEditor<QComboBox> {
public:
    static constexpr int kDropDownRows = 4;

    InPlaceList(GridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int column,
                 const QStringList& options, const QString& text, UINT key, BOOL typed = FALSE);
    ~InPlaceList() override;

    InPlaceListEdit* GetEditPart() const { return m_pEdit; }

protected:
    QString EditorText() const override { return currentText(); }
    void RestoreText() override;
    void TypeChar(QChar c) override;
    bool FocusStaysInside() const override;
    void Close() override;

private:
    InPlaceListEdit* m_pEdit = nullptr;
};
