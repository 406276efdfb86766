#pragma once
// What the grid tests share: an owner window that records the grid's
// notifications (the WM_NOTIFY record lives only while it is sent, so the
// recorder copies it), a host widget that is that owner, and the preset
// grid as the machine-preset dialog sets it up.
#include "controls/ControlsTestUtil.h"
#include "controls/grid/ComboGridCtrl.h"
#include "grid/PresetGrid.h"
#include "platform/Popup.h"
#include "res/SharedLooks.h"
#include "res/Strings.h"

#include <QApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <functional>
#include <memory>
#include <vector>

namespace gridtest {

// Clipboard or drop data holding text.
inline std::unique_ptr<QMimeData> TextData(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

// One message the owner received; for WM_NOTIFY the record's fields.
struct Note {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int code = 0;
    std::uintptr_t idFrom = 0;
    const qx::Wnd* from = nullptr;
    GridCellPos cell;
};

// A notification as tests compare it: code and cell.
struct Cell {
    int code;
    GridCellPos cell;
    bool operator==(const Cell&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Cell& c) { return os << c.code << " " << c.cell; }
};

class Recorder : public qx::Wnd {
public:
    std::vector<Note> notes;
    // Runs inside each notification, as an owner's handler would.
    std::function<void(const Note&)> onNotify;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        Note note;
        note.msg = msg;
        note.wParam = wParam;
        note.lParam = lParam;
        if (msg == WM_NOTIFY && lParam) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            note.code = header->code;
            note.idFrom = header->idFrom;
            note.from = header->hwndFrom;
            if (dynamic_cast<const GridCtrl*>(header->hwndFrom)) {
                const auto* record = reinterpret_cast<const NMGRIDCELL*>(lParam);
                note.cell = GridCellPos(record->row, record->column);
            }
        }
        notes.push_back(note);
        if (onNotify)
            onNotify(note);
        return 0;
    }

    // The notifications so far, leaving the record empty.
    std::vector<Cell> TakeCells()
    {
        std::vector<Cell> cells;
        for (const Note& note : notes)
            if (note.msg == WM_NOTIFY)
                cells.push_back({note.code, note.cell});
        notes.clear();
        return cells;
    }
    std::vector<Note> Take() { return std::exchange(notes, {}); }
    std::size_t Count(UINT msg) const
    {
        return std::size_t(std::count_if(notes.begin(), notes.end(), [msg](const Note& n) { return n.msg == msg; }));
    }
};

// A widget that is the grid's owner.
class Host : public QWidget, public Recorder {
};

inline int ScrollBarExtent(const QWidget& w)
{
    return w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &w);
}

// The outer size that shows the header row and rows * row height below it
// with every column in full, the vertical bar beside them.
inline QSize SizeShowing(const GridCtrl& grid, double rows)
{
    const int frame = 2 * grid.frameWidth();
    const int height = grid.GetRowHeight(0) + int(rows * grid.GetRowHeight(1));
    return QSize(grid.GetTotalWidth() + frame + ScrollBarExtent(grid), height + frame);
}

// Deletes what deleteLater left (closed editors).
inline void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A popup runner that records the items and answers one id.
struct ScriptedPopup {
    std::vector<qx::PopupItem> items;
    int runs = 0;
    UINT answer = 0;
    qx::PopupRunner previous = qx::CurrentPopupRunner();

    ScriptedPopup()
    {
        qx::SetPopupRunner([this](const std::vector<qx::PopupItem>& shown, const QPoint&) {
            items = shown;
            ++runs;
            return answer;
        });
    }
    ~ScriptedPopup() { qx::SetPopupRunner(previous); }
};

// A grid attached to a shown host that owns it, after the strings and the
// shared fonts the program makes at start-up.
class GridTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        qx::InstallStrings();
        CreateSharedFonts();
        host.resize(700, 500);
    }
    void TearDown() override
    {
        qx::ResetSysColors();
        ControlsTest::TearDown();
    }

    // A plain grid of rows x columns with cell texts "r,c", attached and shown.
    template <typename Grid = GridCtrl>
    Grid* MakeGrid(int rows, int columns, int fixedRows, int fixedColumns, QSize size = {400, 300})
    {
        auto* grid = new Grid();
        grid->Attach(&host, QRect(QPoint(10, 10), size), 1234);
        grid->SetRowCount(rows);
        grid->SetColumnCount(columns);
        grid->SetFixedRowCount(fixedRows);
        grid->SetFixedColumnCount(fixedColumns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                grid->SetItemText(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        Show();
        return grid;
    }

    void Show()
    {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ProcessEvents();
    }

    Host host;
};

// The machine-preset dialog's grid: id 2724, set up as the dialog does it,
// sized to show the header row and four and a half preset rows, both columns
// in full.
class PresetGridTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        grid = new ComboGridCtrl;
        grid->Attach(&host, QRect(10, 10, 100, 100), kPresetGridId);
        SetUpPresetGrid(*grid);
        grid->resize(SizeShowing(*grid, 4.5));
        Show();
        host.notes.clear();
    }

    QWidget* View() const { return grid->viewport(); }
    // The centre of a cell in client coordinates.
    QPoint Centre(int row, int column) const
    {
        CRect rect;
        grid->GetCellRect(row, column, &rect);
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    CRect Rect(int row, int column) const
    {
        CRect rect;
        grid->GetCellRect(row, column, &rect);
        return rect;
    }
    void Click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        qxtest::Press(View(), Centre(row, column), modifiers);
        qxtest::Release(View(), Centre(row, column), modifiers);
    }

    ComboGridCtrl* grid = nullptr;
};

} // namespace gridtest
