#pragma once
// The text editor a grid opens over a cell, and what it shares with the
// grid's drop-down editor.
//
// An editor is a child of the grid's client area with control id 8. It shows
// the cell's text, takes the focus and treats its first key: the mouse
// (VK_LBUTTON) or Return put the caret at the end, Backspace removes the last
// character, Tab, a typed space and the navigation keys select the whole text,
// and any other typed character replaces it. Tab and Return end the editing,
// Escape restores the text first and ends it; the arrows and Page Up/Down end
// it when editing was started by a key, or with Ctrl. Any loss of the focus
// ends it, except to a drop-down list of its own (a popup). On its end the
// editor sends the grid exactly one WM_NOTIFY record (NMGRIDITEMINFO:
// GRIDN_ENDEDIT, mask GCIF_TEXT | GCIF_PARAM, the final text, the ending key
// as data, 0 when the focus went elsewhere) and deletes itself later.
#include "controls/grid/GridTypes.h"
#include "platform/Geometry.h"
#include "platform/Wnd.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <functional>

class CGridCtrl;

// Edit styles, from the cell's draw-text format.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;

namespace qx::grid {

// Texts of at most limit characters, each one byte in GBK (the device's
// 8-bit text): a double-byte character is refused whole.
class SingleByteTextValidator : public QValidator {
public:
    explicit SingleByteTextValidator(int limit, QObject* parent = nullptr) : QValidator(parent), m_limit(limit) {}
    State validate(QString& input, int& position) const override;
    static bool IsSingleByte(QChar c);

private:
    int m_limit;
};

// The end of an editor's life: the cell, the text it started with, the key
// that ended it with its Shift and Ctrl state, and the one report.
class InPlaceEnding {
public:
    InPlaceEnding(int row, int column, const QString& initialText)
        : m_row(row), m_column(column), m_initialText(initialText)
    {
    }

    int Row() const { return m_row; }
    int Column() const { return m_column; }
    const QString& InitialText() const { return m_initialText; }
    UINT EndingKey() const { return m_endingKey; }
    bool HasEnded() const { return m_ended; }
    void SetEndingKey(UINT key, Qt::KeyboardModifiers modifiers)
    {
        m_endingKey = key;
        m_endModifiers = modifiers;
    }
    // Sends the owner the end record, once; false when it was sent before.
    bool Report(qx::Wnd& editor, const QString& text);

private:
    int m_row;
    int m_column;
    QString m_initialText;
    UINT m_endingKey = 0;
    Qt::KeyboardModifiers m_endModifiers = Qt::NoModifier;
    bool m_ended = false;
};

// What the first key does to the text.
enum class FirstKeyAction { CaretAtEnd, RemoveLast, SelectAll, Replace };
// spaceSelects: a typed space selects the text instead of replacing it.
FirstKeyAction FirstKeyActionOf(UINT key, bool typed, bool spaceSelects);
// Applies it to edit; Replace selects the text and types the key through typeChar.
void ApplyFirstKey(QLineEdit& edit, UINT key, bool typed, bool spaceSelects, const std::function<void(QChar)>& typeChar);

// The navigation key of a Qt key that ends editing (arrows, Page Up/Down), 0 for others.
UINT NavigationKey(int qtKey);

} // namespace qx::grid

class CInPlaceEdit : public QLineEdit, public qx::Wnd {
public:
    static constexpr int kTextLimit = 8;

    // typed: key is a typed character, not a virtual key.
    CInPlaceEdit(CGridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int column,
                 const QString& text, UINT key, BOOL typed = FALSE);
    ~CInPlaceEdit() override;

    int GetRow() const { return m_ending.Row(); }
    int GetColumn() const { return m_ending.Column(); }
    UINT GetEndingKey() const { return m_ending.EndingKey(); }
    bool ExitsOnArrows() const { return m_bExitOnArrows; }
    // Where the editor lies in the grid's client area (widened while typing).
    const CRect& GetEditorRect() const { return m_rect; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A character as the edit's WM_CHAR handler takes it.
    void OnChar(QChar c, Qt::KeyboardModifiers modifiers);
    void EndWith(UINT key, Qt::KeyboardModifiers modifiers);
    void EndEdit();
    void Widen();

    QPointer<CGridCtrl> m_pGrid;
    qx::grid::InPlaceEnding m_ending;
    bool m_bExitOnArrows;
    CRect m_rect;
};
