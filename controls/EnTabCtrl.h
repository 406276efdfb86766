#pragma once
// Owner-drawn tab controls.
//
// BaseTabCtrl is a tab control that paints itself: the button-face erase,
// its background colour around the tab row, then by its draw mode
//   0  the system look for frame and tabs,
//   1  the system look for the frame, each tab drawn by DrawItem,
//   2  everything drawn by the control: DrawMainBorder around the page area,
//      then DrawItem and DrawItemBorder for every tab (the selected one last).
// The drawing operations are virtual; the base class itself draws nothing
// with them. A click on a tab selects it and sends WM_NOTIFY (TCN_SELCHANGE)
// to the parent window; over a tab that can be chosen the pointer is the hand.
//
// EnTabCtrl draws flat, coloured and gradient tabs by one look-style word
// shared by every EnTabCtrl of the program (SetLookStyle). The main view
// holds one as the frame of its pages, with no tabs: background 0xEEE4E3,
// draw mode 2, look 0x1F, so what shows is its background and page frame.
//
// Colours are COLORREF (0x00BBGGRR). User-interface thread only.
#include "platform/Geometry.h"
#include "platform/Wnd.h"

#include <QCursor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

class QPainter;

namespace qx {

// Each channel multiplied by the factor and truncated. Darker takes factors
// strictly between 0 and 1 (others are limited to 0..1 with a warning);
// Lighter takes factors above 1 (below 1 counts as 1) and gives 255 for any
// channel above 254.
COLORREF Darker(COLORREF colour, double factor);
COLORREF Lighter(COLORREF colour, double factor);

} // namespace qx

// The record of one owner-drawn part of a tab control.
struct TabDrawItem {
    UINT CtlType = 101;   // a tab control
    UINT CtlID = 0;
    int itemID = -1;      // the tab; -1 for the page frame
    UINT itemAction = 1;  // draw entire
    UINT itemState = 0;   // BaseTabCtrl::kStateSelected for the selected tab
    qx::Wnd* hwndItem = nullptr;
    QPainter* hDC = nullptr;
    CRect rcItem;
};

class BaseTabCtrl : public QWidget, public qx::Wnd {
public:
    static constexpr COLORREF kDefaultBack = COLORREF(-1); // the system button face
    static constexpr UINT kStateSelected = 1;

    explicit BaseTabCtrl(int drawMode, QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~BaseTabCtrl() override;

    void SetBackColor(COLORREF colour);
    COLORREF GetBackColor() const { return m_crBack; }
    // Modes 0..2; another mode is refused (false, with a warning).
    bool SetDrawMode(int mode);
    int GetDrawMode() const { return m_nDrawMode; }
    // Whether the tabs are drawn by DrawItem.
    bool IsOwnerDrawn() const { return m_bOwnerDraw; }

    // The framework's tab-control operations. The first tab inserted becomes
    // the selected one; a tab's size comes from its text unless SetItemSize
    // gave a positive width or height (non-positive values are ignored).
    int InsertItem(int index, const QString& text, int image = -1);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return int(m_tabs.size()); }
    QString GetItemText(int index) const;
    int GetItemImage(int index) const; // -1 for none
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int index); // returns the previous selection, -1 for a bad index
    CSize SetItemSize(CSize size);
    void SetImageList(std::vector<QPixmap> images);
    bool GetItemRect(int index, CRect* rect) const;
    int HitTest(const QPoint& point) const;
    // The page area of a control rectangle (larger FALSE) or the control
    // rectangle of a page area (larger TRUE).
    void AdjustRect(BOOL larger, CRect* rect) const;

    virtual void DrawItem(const TabDrawItem& item);
    virtual void DrawMainBorder(const TabDrawItem& item);
    virtual void DrawItemBorder(const TabDrawItem& item);
    virtual COLORREF GetTabColor(BOOL selected = FALSE) const;
    virtual COLORREF GetTabTextColor(BOOL selected = FALSE) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    void SetOwnerDraw(bool ownerDraw) { m_bOwnerDraw = ownerDraw; }
    // The font owner-drawn tabs are measured in (the control's own here).
    virtual QFont ItemFont() const { return font(); }
    // The background colour with -1 read as the button face.
    COLORREF BackOrFace() const;
    const std::vector<QPixmap>& ImageList() const { return m_images; }

    COLORREF m_crBack = kDefaultBack;
    int m_nDrawMode;
    std::optional<QCursor> m_hHandCursor;
    bool m_bHandOverTab = false;

private:
    struct Tab {
        QString text;
        int image = -1;
    };
    QSize TabSize(int index) const;
    CRect TabRect(int index) const;
    CRect TabUnion() const;
    int TabRowBottom() const;
    void EraseBackground(QPainter& p) const;
    void PaintSystemLook(QPainter& p);
    void PaintOwnerDrawn(QPainter& p);

    std::vector<Tab> m_tabs;
    std::vector<QPixmap> m_images;
    int m_nCurSel = -1;
    CSize m_itemSize;
    bool m_bOwnerDraw = false;
};

class EnTabCtrl : public BaseTabCtrl {
public:
    // Bits of the look style.
    static constexpr DWORD kLookFlat = 0x01;
    static constexpr DWORD kLookColour = 0x02;
    static constexpr DWORD kLookSelection = 0x04;
    static constexpr DWORD kLookGradient = 0x08;
    static constexpr DWORD kLookBackTabs = 0x10;

    explicit EnTabCtrl(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~EnTabCtrl() override;

    // Class-wide: the style when enable is nonzero, else 0.
    static void SetLookStyle(BOOL enable, DWORD style);
    static DWORD GetLookStyle() { return s_dwLookStyle; }

    void DrawItem(const TabDrawItem& item) override;
    void DrawMainBorder(const TabDrawItem& item) override;
    void DrawItemBorder(const TabDrawItem& item) override;
    COLORREF GetTabColor(BOOL selected = FALSE) const override;
    COLORREF GetTabTextColor(BOOL selected = FALSE) const override;

    int m_nDrawingTab = 3; // the tab being (or last) drawn
    QFont m_fontTab;

protected:
    QFont ItemFont() const override;

private:
    static DWORD s_dwLookStyle;
};
