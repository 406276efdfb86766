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

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <functional>

class GridCtrl;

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

// What both editors share: the keys that end them, the one report and the
// closing. Base is the Qt control; the editor supplies its text, how a text
// is restored and how a character is typed.
template <typename Base>
class InPlaceEditor : public Base, public qx::Wnd {
public:
    int GetRow() const { return m_ending.Row(); }
    int GetColumn() const { return m_ending.Column(); }
    UINT GetEndingKey() const { return m_ending.EndingKey(); }
    bool ExitsOnArrows() const { return m_bExitOnArrows; }

protected:
    InPlaceEditor(QWidget* grid, QWidget* parent, UINT id, int row, int column, const QString& text, bool exitOnArrows)
        : Base(parent), m_pGrid(grid), m_ending(row, column, text), m_bExitOnArrows(exitOnArrows)
    {
        SetDlgCtrlID(int(id));
        SetParentWnd(dynamic_cast<qx::Wnd*>(grid));
    }

    virtual QString EditorText() const = 0;
    virtual void RestoreText() = 0;
    virtual void TypeChar(QChar c) = 0;
    // A key that neither ends the editing nor moves in it.
    virtual void OtherKey(QKeyEvent* event) { Base::keyPressEvent(event); }
    // Whether the focus, though it left the control itself, stays in a part of it.
    virtual bool FocusStaysInside() const { return false; }
    virtual void Close()
    {
        this->hide();
        this->deleteLater();
    }
    const QString& InitialText() const { return m_ending.InitialText(); }

    bool event(QEvent* event) override
    {
        // Tab ends the editing instead of moving the focus on.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                keyPressEvent(key);
                return true;
            }
        }
        return Base::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        event->accept();
        if (const UINT navigation = NavigationKey(event->key())) {
            if (m_bExitOnArrows || (modifiers & Qt::ControlModifier))
                EndWith(navigation, modifiers);
            else
                Base::keyPressEvent(event);
            event->accept();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Tab: EndWith(VK_TAB, modifiers); return;
        case Qt::Key_Backtab: EndWith(VK_TAB, modifiers | Qt::ShiftModifier); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: OnChar(u'\r', modifiers); return;
        case Qt::Key_Escape: OnChar(QChar(0x1B), modifiers); return;
        default: break;
        }
        OtherKey(event);
        event->accept();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        Base::focusOutEvent(event);
        // A drop-down list of its own takes the focus for a while: no end.
        if (event->reason() == Qt::PopupFocusReason || FocusStaysInside())
            return;
        EndEdit();
    }

    // A character as the editor's WM_CHAR handler takes it.
    void OnChar(QChar c, Qt::KeyboardModifiers modifiers)
    {
        if (c == u'\t') {
            EndWith(VK_TAB, modifiers);
        } else if (c == u'\r') {
            EndWith(VK_RETURN, modifiers);
        } else if (c.unicode() == 0x1B) {
            RestoreText();
            EndWith(VK_ESCAPE, modifiers);
        } else {
            TypeChar(c);
        }
    }

    void EndWith(UINT key, Qt::KeyboardModifiers modifiers)
    {
        m_ending.SetEndingKey(key, modifiers);
        // The focus goes back to the grid, which ends the editing; a window
        // that is not active moves no focus, so it ends here then.
        QPointer<QWidget> self(this);
        if (m_pGrid)
            m_pGrid->setFocus(Qt::OtherFocusReason);
        if (self)
            EndEdit();
    }

    void EndEdit()
    {
        QPointer<QWidget> self(this);
        if (!m_ending.Report(*this, EditorText()) || !self)
            return;
        Close();
    }

    QPointer<QWidget> m_pGrid;
    InPlaceEnding m_ending;
    bool m_bExitOnArrows;
};

} // namespace qx::grid

class InPlaceEdit : public qx::grid::InPlaceEditor<QLineEdit> {
public:
    static constexpr int kTextLimit = 8;

    // typed: key is a typed character, not a virtual key.
    InPlaceEdit(GridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int column,
                 const QString& text, UINT key, BOOL typed = FALSE);
    ~InPlaceEdit() override;

    // Where the editor lies in the grid's client area (widened while typing).
    const CRect& GetEditorRect() const { return m_rect; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QString EditorText() const override { return text(); }
    void RestoreText() override { setText(InitialText()); }
    void TypeChar(QChar c) override;
    void OtherKey(QKeyEvent* event) override;

private:
    void Widen();

    CRect m_rect;
};
