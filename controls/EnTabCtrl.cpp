/*
 * Shows a single row of tabs above a page area and reports a press on another tab. BaseTabCtrl
 * holds the tabs, measures them, hit-tests the mouse and runs the painting, while EnTabCtrl
 * supplies the font, colours and drawing of owner-drawn tabs. Tab rectangles are not stored but
 * worked out from text, font, images and fixed item size at each use, so a change needs only a
 * repaint. Painting, hit testing and AdjustRect all rest on TabRect and therefore agree. The look
 * style is one static value shared by the EnTabCtrl objects and read again at each drawing step.
 */
#include "controls/EnTabCtrl.h"

#include "controls/Control.h"
#include "controls/PaintHelpers.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "platform/Display.h"
#include "platform/GeometryQt.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QFontMetrics>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <algorithm>

using namespace qx;

namespace {

Q_LOGGING_CATEGORY(lcTabs, "quorix.controls")

constexpr int kTabTop = 2;       // the tab row starts 2 pixels down, room for the selected tab's growth
constexpr int kTabLeft = 2;
constexpr int kTextPadding = 12; // horizontal room around a tab's text
constexpr int kImageRoom = 19;   // an image and its gap before the text
// Longer texts are cut to this many characters before they are fitted to the tab.
constexpr int kMaxTabText = 99;

// Fractions are dropped: 255 at 0.9 gives 229. With the limit, 200 at 1.5 would be 300 and becomes
// 255, which keeps the channel within its byte; factors up to 1 cannot exceed it and need no
// limit.
COLORREF ScaleChannels(COLORREF colour, double factor, bool limitAt255)
{
    const auto scale = [&](int channel) {
        const int value = int(channel * factor);
        return limitAt255 && value > 254 ? 255 : value;
    };
    return RGB(scale(GetRValue(colour)), scale(GetGValue(colour)), scale(GetBValue(colour)));
}

} // namespace

namespace qx {

// A factor outside the range is logged and then clamped, so 1.2 leaves the colour as it was and a
// negative one gives black.
COLORREF Darker(COLORREF colour, double factor)
{
    if (!(factor > 0.0 && factor < 1.0))
        qCWarning(lcTabs) << "Darker: factor" << factor << "outside (0, 1)";
    return ScaleChannels(colour, std::clamp(factor, 0.0, 1.0), false);
}

// A factor below 1 is logged and counts as 1. Scaling multiplies each channel, so a channel of 0
// stays 0 and black stays black at any factor.
COLORREF Lighter(COLORREF colour, double factor)
{
    if (!(factor > 1.0))
        qCWarning(lcTabs) << "Lighter: factor" << factor << "not above 1";
    return ScaleChannels(colour, std::max(factor, 1.0), true);
}

} // namespace qx

// --- BaseTabCtrl ------------------------------------------------------------

BaseTabCtrl::BaseTabCtrl(int drawMode, QWidget* parent, int id, const QRect& rect)
    : QWidget(parent), m_nDrawMode(drawMode), m_hHandCursor(LoadCursor(IDC_HAND))
{
    InitControl(*this, *this, id, rect);
    setMouseTracking(true);
    SetDrawMode(drawMode);
}

BaseTabCtrl::~BaseTabCtrl() = default;

void BaseTabCtrl::SetBackColor(COLORREF colour)
{
    QX_UI_THREAD_ONLY();
    m_crBack = colour;
    update();
}

// Mode 0 leaves frame and tabs to the system style, mode 1 keeps the style's frame but sends each
// tab to DrawItem, and mode 2 draws frame, tabs and edges through the virtual methods. A refused
// mode changes nothing.
bool BaseTabCtrl::SetDrawMode(int mode)
{
    QX_UI_THREAD_ONLY(false);
    if (mode < 0 || mode > 2) {
        qCWarning(lcTabs) << "SetDrawMode: mode" << mode << "refused";
        return false;
    }
    m_nDrawMode = mode;
    m_bOwnerDraw = mode != 0;
    update();
    return true;
}

// kDefaultBack marks that no colour was set, and the system's button face is looked up at each
// call.
COLORREF BaseTabCtrl::BackOrFace() const
{
    return m_crBack == kDefaultBack ? GetSysColor(COLOR_BTNFACE) : m_crBack;
}

int BaseTabCtrl::InsertItem(int index, const QString& text, int image)
{
    QX_UI_THREAD_ONLY(-1);
    if (index < 0)
        return -1;
    // An index past the end appends; only a negative one is refused.
    index = std::min(index, GetItemCount());
    m_tabs.insert(m_tabs.begin() + index, Tab{text, image});
    // With nothing selected the first tab becomes the selected one. Otherwise the selection stays
    // on its tab: with tab 2 selected, an insert at 1 moves the number to 3.
    if (m_nCurSel < 0)
        m_nCurSel = 0;
    else if (index <= m_nCurSel && GetItemCount() > 1)
        ++m_nCurSel;
    update();
    return index;
}

bool BaseTabCtrl::DeleteItem(int index)
{
    QX_UI_THREAD_ONLY(false);
    if (index < 0 || index >= GetItemCount())
        return false;
    m_tabs.erase(m_tabs.begin() + index);
    // Deleting tab 1 while tab 3 is selected makes the selection 2, still the same tab. Deleting
    // the selected tab leaves none selected, and no notice is sent.
    if (index < m_nCurSel)
        --m_nCurSel;
    else if (index == m_nCurSel)
        m_nCurSel = -1;
    update();
    return true;
}

void BaseTabCtrl::DeleteAllItems()
{
    QX_UI_THREAD_ONLY();
    m_tabs.clear();
    m_nCurSel = -1;
    update();
}

QString BaseTabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_tabs[index].text : QString();
}

int BaseTabCtrl::GetItemImage(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_tabs[index].image : -1;
}

// Selects without a notice; mousePressEvent sends one itself. The former index is returned, so -1
// means either a refused index or that no tab was selected before.
int BaseTabCtrl::SetCurSel(int index)
{
    QX_UI_THREAD_ONLY(-1);
    if (index < 0 || index >= GetItemCount())
        return -1;
    const int previous = m_nCurSel;
    m_nCurSel = index;
    update();
    return previous;
}

CSize BaseTabCtrl::SetItemSize(CSize size)
{
    QX_UI_THREAD_ONLY({});
    const CSize previous = m_itemSize;
    m_itemSize = size;
    update();
    return previous;
}

void BaseTabCtrl::SetImageList(std::vector<QPixmap> images)
{
    QX_UI_THREAD_ONLY();
    m_images = std::move(images);
    update();
}

// The index is not checked here, so callers must pass an existing tab. An owner-drawn tab with a
// text 50 wide and an image in the list measures 50 + 12 + 19 = 81.
QSize BaseTabCtrl::TabSize(int index) const
{
    const Tab& tab = m_tabs[index];
    const bool image = tab.image >= 0 && tab.image < int(m_images.size());
    QSize size;
    if (m_bOwnerDraw) {
        // Room for the text in the font the tabs are drawn in.
        const QFontMetrics metrics(ItemFont());
        size = QSize(metrics.horizontalAdvance(tab.text) + kTextPadding + (image ? kImageRoom : 0),
                     metrics.height() + 6);
    } else {
        QStyleOptionTab option;
        option.initFrom(this);
        option.text = tab.text;
        option.shape = QTabBar::RoundedNorth;
        // As a tab bar measures its tabs: the text with the style's spaces.
        const QFontMetrics metrics(font());
        const QSize contents(metrics.horizontalAdvance(tab.text) + style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this),
                             metrics.height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this));
        size = style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
    }
    // Each fixed dimension replaces the measured one on its own; zero or less keeps the measured
    // value.
    if (m_itemSize.cx > 0)
        size.setWidth(m_itemSize.cx);
    if (m_itemSize.cy > 0)
        size.setHeight(m_itemSize.cy);
    return size;
}

CRect BaseTabCtrl::TabRect(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return {};
    // Every tab of the row has the height of the tallest.
    int height = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        height = std::max(height, TabSize(i).height());
    // Tabs stand side by side without gaps. With widths of 60 and 80 and a height of 20, tab 1
    // runs from x 62 to 142 and from y 2 to 22.
    int left = kTabLeft;
    for (int i = 0; i < index; ++i)
        left += TabSize(i).width();
    return CRect(left, kTabTop, left + TabSize(index).width(), kTabTop + height);
}

bool BaseTabCtrl::GetItemRect(int index, CRect* rect) const
{
    if (!rect || index < 0 || index >= GetItemCount())
        return false;
    *rect = TabRect(index);
    return true;
}

CRect BaseTabCtrl::TabUnion() const
{
    if (m_tabs.empty())
        return {};
    // All tabs share one row and one height, so the first and last rectangles span the whole row.
    const CRect first = TabRect(0);
    const CRect last = TabRect(GetItemCount() - 1);
    return CRect(first.left, first.top, last.right, first.bottom);
}

int BaseTabCtrl::TabRowBottom() const
{
    return m_tabs.empty() ? 0 : TabUnion().bottom;
}

// Tests the plain rectangles, so the 2 pixels by which a selected tab is drawn taller in mode 2 do
// not count as part of it.
int BaseTabCtrl::HitTest(const QPoint& point) const
{
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        if (TabRect(i).PtInRect(FromQPoint(point)))
            return i;
    }
    return -1;
}

void BaseTabCtrl::AdjustRect(BOOL larger, CRect* rect) const
{
    if (!rect)
        return;
    // The page area starts 2 pixels below the tab row.
    const int rowHeight = TabRowBottom() + 2;
    // Only the top edge moves. With a row ending at 22, a page top of 0 becomes 24, and the larger
    // direction takes the same 24 off again.
    rect->top += larger ? -rowHeight : rowHeight;
}

// Reached in modes 1 and 2 when a class does not override it; the tab then stays unpainted and the
// log tells why.
void BaseTabCtrl::DrawItem(const TabDrawItem&)
{
    qCWarning(lcTabs) << "BaseTabCtrl::DrawItem: a derived class draws the tabs";
}

void BaseTabCtrl::DrawMainBorder(const TabDrawItem&)
{
    qCWarning(lcTabs) << "BaseTabCtrl::DrawMainBorder: a derived class draws the frame";
}

void BaseTabCtrl::DrawItemBorder(const TabDrawItem&)
{
    qCWarning(lcTabs) << "BaseTabCtrl::DrawItemBorder: a derived class draws the tab edges";
}

COLORREF BaseTabCtrl::GetTabColor(BOOL) const
{
    // In a COLORREF the lowest byte is red, so 255 is pure red.
    return 255;
}

COLORREF BaseTabCtrl::GetTabTextColor(BOOL) const
{
    return GetSysColor(COLOR_WINDOWTEXT);
}

void BaseTabCtrl::EraseBackground(QPainter& p) const
{
    // The framework's own erase first, then the background colour around the
    // tab row: above it, left of it and right of it.
    FillSolidRect(p, FromQRect(rect()), GetSysColor(COLOR_BTNFACE));
    const COLORREF back = BackOrFace();
    CRect tabs = TabUnion();
    // The height is taken before the rectangle grows, because the strips beside the tabs are
    // measured from the real row.
    const int height = tabs.Height();
    // A row from 2, 2 to 142, 22 grows to 0, -1 to 144, 25. The strips then cover y 0 to 2 above
    // the tabs, x 0 to 2 on the left and x 142 onward on the right, the side strips down to 22.
    tabs.InflateRect(2, 3);
    const CRect client = FromQRect(rect());
    const int rowBottom = client.top + height + 2;
    FillSolidRect(p, CRect(client.left, client.top, client.right, tabs.top + 3), back);
    FillSolidRect(p, CRect(client.left, client.top, 2, rowBottom), back);
    FillSolidRect(p, CRect(client.left + tabs.Width() - 2, client.top, client.right, rowBottom), back);
}

void BaseTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    EraseBackground(p);
    p.setFont(font());
    if (m_nDrawMode == 2)
        PaintOwnerDrawn(p);
    else
        PaintSystemLook(p);
}

void BaseTabCtrl::PaintSystemLook(QPainter& p)
{
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame begins where the tab row ends and is drawn first, so the tabs come out on top of
    // it.
    frame.rect = QRect(0, TabRowBottom(), width(), height() - TabRowBottom());
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
    for (int i = 0; i < GetItemCount(); ++i) {
        const bool selected = i == m_nCurSel;
        if (m_bOwnerDraw) {
            TabDrawItem item;
            item.CtlID = UINT(GetDlgCtrlID());
            item.itemID = i;
            item.itemState = selected ? kStateSelected : 0;
            item.hwndItem = this;
            item.hDC = &p;
            item.rcItem = TabRect(i);
            DrawItem(item);
            continue;
        }
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.rect = ToQRect(TabRect(i));
        tab.text = m_tabs[i].text;
        tab.shape = QTabBar::RoundedNorth;
        // initFrom has already filled in the widget's state, so the selected flag is added to it
        // and does not replace it.
        if (selected)
            tab.state |= QStyle::State_Selected;
        style()->drawControl(QStyle::CE_TabBarTab, &tab, &p, this);
    }
}

void BaseTabCtrl::PaintOwnerDrawn(QPainter& p)
{
    TabDrawItem item;
    item.CtlID = UINT(GetDlgCtrlID());
    item.hwndItem = this;
    item.hDC = &p;
    CRect page = FromQRect(rect());
    AdjustRect(FALSE, &page);
    item.rcItem = FromQRect(rect());
    // AdjustRect puts the page 2 pixels below the row; taking them off again starts the frame
    // right at the row's bottom.
    item.rcItem.top = page.top - 2;
    DrawMainBorder(item);
    if (m_tabs.empty())
        return;

    // The selected tab is left for last so that it covers the frame's top line. In a row from 2 to
    // 22, the other tabs get 2 to 20 and the selected one 0 to 24.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        if (i == m_nCurSel)
            continue;
        item.itemID = i;
        item.itemState = 0;
        item.rcItem = TabRect(i);
        item.rcItem.bottom -= 2;
        DrawItem(item);
        DrawItemBorder(item);
    }
    if (m_nCurSel >= 0) {
        item.itemID = m_nCurSel;
        item.itemState = kStateSelected;
        item.rcItem = TabRect(m_nCurSel);
        item.rcItem.InflateRect(0, 2);
        DrawItem(item);
        DrawItemBorder(item);
    }
}

void BaseTabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const int tab = HitTest(event->position().toPoint());
    // Tab 3 never shows the hand.
    m_bHandOverTab = tab >= 0 && tab != m_nCurSel && tab != 3;
    if (m_bHandOverTab && m_hHandCursor)
        setCursor(*m_hHandCursor);
    else
        setCursor(Qt::ArrowCursor);
    m_bHandOverTab = false;
    if (tab < 0)
        QWidget::mouseMoveEvent(event);
}

void BaseTabCtrl::mousePressEvent(QMouseEvent* event)
{
    const int tab = HitTest(event->position().toPoint());
    // Other buttons, presses off the tabs and presses on the selected tab go to QWidget and send
    // no notice. Tab 3 can be chosen like the others, though it shows no hand.
    if (event->button() != Qt::LeftButton || tab < 0 || tab == m_nCurSel) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The selection changes before the notice, so a parent that asks for the current tab while
    // handling it gets the new one.
    SetCurSel(tab);
    // The notice is a local variable, so the receiver must not keep its pointer after the call.
    NMHDR notice;
    notice.hwndFrom = this;
    notice.idFrom = std::uintptr_t(GetDlgCtrlID());
    notice.code = TCN_SELCHANGE;
    SendMessage(GetParentWnd(), WM_NOTIFY, WPARAM(GetDlgCtrlID()), LPARAM(&notice));
}

// --- EnTabCtrl --------------------------------------------------------------

DWORD EnTabCtrl::s_dwLookStyle = 0;

EnTabCtrl::EnTabCtrl(QWidget* parent, int id, const QRect& rect)
    : BaseTabCtrl(0, parent, id, rect), m_fontTab(MakeFont(QStringLiteral("Verdana"), 20, FW_NORMAL))
{
    // A look style in force when the control is made makes its tabs owner-drawn.
    if (s_dwLookStyle)
        SetOwnerDraw(true);
}

EnTabCtrl::~EnTabCtrl() = default;

// TabSize measures with this font and DrawItem draws with the same one, which is what makes the
// texts fit.
QFont EnTabCtrl::ItemFont() const
{
    return m_fontTab;
}

// Applies to all EnTabCtrl objects at once, but repaints none. The constructor reads the style
// too, so it has to be set before a control is made for its tabs to become owner-drawn.
void EnTabCtrl::SetLookStyle(BOOL enable, DWORD style)
{
    QX_UI_THREAD_ONLY();
    s_dwLookStyle = enable ? style : 0;
}

// For an unselected tab the colour can depend on m_nDrawingTab, which DrawItem sets, so
// DrawItemBorder has to follow DrawItem for the same tab.
COLORREF EnTabCtrl::GetTabColor(BOOL selected) const
{
    const DWORD look = s_dwLookStyle;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    if (selected && (look & kLookSelection))
        return (look & kLookColour) ? Lighter(0, 1.9) : Lighter(face, 1.4);
    if (selected)
        return face;
    if ((look & kLookBackTabs) || !(look & kLookFlat)) {
        // Apart from tab 3, red 127, green 168 and blue 222 are darkened at 0.9 to 114, 151 and
        // 199.
        if (look & kLookColour)
            return m_nDrawingTab == 3 ? COLORREF(0xEEE4E3) : Darker(0xDEA87F, 0.9);
        return Darker(face, 0.9);
    }
    // A flat look without back tabs gives unselected tabs the control's background, so they blend
    // into it.
    return BackOrFace();
}

COLORREF EnTabCtrl::GetTabTextColor(BOOL selected) const
{
    // A selected tab gets red 229 and the others a light grey with 229 in each channel.
    return selected ? Darker(0x0000FF, 0.9) : Darker(0xFFFFFF, 0.9);
}

void EnTabCtrl::DrawMainBorder(const TabDrawItem& item)
{
    const COLORREF tab = GetTabColor(FALSE);
    Draw3dRect(*item.hDC, item.rcItem, Lighter(tab, 1.5), Darker(tab, 0.75));
}

void EnTabCtrl::DrawItem(const TabDrawItem& item)
{
    QPainter& p = *item.hDC;
    m_nDrawingTab = item.itemID;
    const bool selected = item.itemState & kStateSelected;
    CRect r = item.rcItem;
    // Undoes most of the trimming in PaintOwnerDrawn: for a row from 2 to 22, an unselected tab
    // fills down to 22 again, while the selected one fills down to 23 and hides the frame line at
    // 22.
    r.bottom += selected ? -1 : 2;
    const COLORREF from = GetTabColor(selected);
    if (s_dwLookStyle & kLookGradient) {
        // Two-pixel bands from the tab colour to a darker one.
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        // The set background colour counts only in the colour look; without it the gradient ends
        // in a shade of the button face.
        const COLORREF base = (m_crBack == kDefaultBack || !(s_dwLookStyle & kLookColour)) ? face : m_crBack;
        const COLORREF to = selected ? face : Darker(base, 0.7);
        // At least 1, because mix divides by it.
        const int h = std::max(1, r.Height());
        // From 200 to 100 over a height of 20, the band at n = 10 gets 150 and the last one, at
        // 18, gets 110, so the end colour is approached but not reached.
        const auto mix = [h](int a, int b, int n) { return a + (b - a) * n / h; };
        for (int n = 0; n < r.Height(); n += 2) {
            const COLORREF band = RGB(mix(GetRValue(from), GetRValue(to), n), mix(GetGValue(from), GetGValue(to), n),
                                      mix(GetBValue(from), GetBValue(to), n));
            // With an odd height the last band is cut to one pixel so that it stays inside the
            // tab.
            FillSolidRect(p, CRect(r.left, r.top + n, r.right, std::min(r.top + n + 2, r.bottom)), band);
        }
    } else {
        FillSolidRect(p, r, from);
    }

    r.left += 3;
    // The text is centred only across the tab, so this offset sets how far down the image and the
    // text start.
    r.top += selected ? 4 : 3;
    const int imageIndex = GetItemImage(item.itemID);
    // The same test as in TabSize, so an image is drawn exactly when room was measured for it.
    if (imageIndex >= 0 && imageIndex < int(ImageList().size())) {
        p.drawPixmap(r.left, r.top, ImageList()[imageIndex]);
        r.left += kImageRoom;
    }
    r.right -= 3;

    p.setFont(m_fontTab);
    p.setPen(ToQColor(GetTabTextColor(selected)));
    const QString text = GetItemText(item.itemID).left(kMaxTabText);
    // A narrow fixed item size can leave no width at all, which counts as 0 here.
    const QString fitted = QFontMetrics(m_fontTab).elidedText(text, Qt::ElideRight, std::max(0, r.Width()));
    qx::DrawText(p, ToQRect(r), fitted, DT_CENTER | DT_NOPREFIX);
}

void EnTabCtrl::DrawItemBorder(const TabDrawItem& item)
{
    // Without the flat look this only logs; the edges are still drawn.
    if (!(s_dwLookStyle & kLookFlat))
        qCWarning(lcTabs) << "DrawItemBorder: the tab edges are drawn for the flat look";
    QPainter& p = *item.hDC;
    const bool selected = item.itemState & kStateSelected;
    const COLORREF tab = GetTabColor(selected);
    const COLORREF light = Lighter(tab, 1.5);
    const COLORREF dark = Darker(tab, 0.75);
    CRect r = item.rcItem;
    // For a row from 2 to 22, the edges end at 21 on an unselected tab and at 23 on the selected
    // one.
    r.bottom += selected ? -1 : 1;

    if (selected || (s_dwLookStyle & kLookBackTabs)) {
        // The right bar comes last and so takes the top right corner from the top line.
        const auto edges = [&](int left, int right, COLORREF leftTop, COLORREF rightColour) {
            FillSolidRect(p, CRect(r.left, r.top, r.left + left, r.bottom), leftTop);
            FillSolidRect(p, CRect(r.left, r.top, r.right, r.top + 1), leftTop);
            FillSolidRect(p, CRect(r.right - right, r.top, r.right, r.bottom), rightColour);
        };
        // Edges go by tab index: 0 and 4 are dark on both sides, 9 has no right bar, 3 has no
        // edges, and the rest are light on the left and dark on the right.
        switch (item.itemID) {
        case 0:
        case 4: edges(4, 3, dark, dark); break;
        case 9: edges(3, 0, light, light); break;
        case 3: break;
        default: edges(4, 4, light, dark); break;
        }
        return;
    }
    // The left bar lies outside the tab, in the 6 pixels before it, while the right line is the
    // tab's own last pixel column.
    FillSolidRect(p, CRect(r.left - 6, r.top, r.left, r.bottom), dark);
    FillSolidRect(p, CRect(r.right - 1, r.top, r.right, r.bottom), dark);
}
