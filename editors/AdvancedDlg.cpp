/*
 * Edits the output channels' limiter values, the noise threshold and the device address on a
 * bitmap background. The constructor creates the controls; the first showing runs OnInitDialog
 * once, which sets them up and loads row 0. Selecting a row points m_pCurOutput at its output and
 * fills the hidden spins, which hold the positions. Control messages come back through OnMessage
 * to one handler per value, which writes to the model only when the position differs from what the
 * model's value would show. PreTranslateMessage and OnNumEditKey walk the focus through the edits,
 * and OnApply stores a new endpoint once it parses.
 */
#include "editors/AdvancedDlg.h"

#include "controls/BitButton.h"
#include "controls/ListCtrlCl.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/LimiterCurve.h"
#include "editors/PublishedWindows.h"
#include "link/DeviceEndpoint.h"
#include "model/InputSources.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/OutputGroups.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "platform/Display.h"
#include "platform/NetGuard.h"
#include "platform/Resources.h"
#include "res/LevelArt.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <cstdint>

Q_LOGGING_CATEGORY(lcAdvanced, "quorix.advanced")

namespace {

namespace places = qx::art::advanced;

// Value ranges of the edits (spin ranges).
constexpr int kLevelMax = qx::limcurve::kMaxLevel; // 0..420
constexpr int kAttackMax = 206;
constexpr int kReleaseMin = 50, kReleaseMax = 5000;
constexpr int kNoiseMax = 100;

// The list: background, text and text background colours, the cell colours of
// the group mark.
constexpr COLORREF kListBack = RGB(128, 128, 128);
constexpr COLORREF kListText = RGB(255, 255, 255);
constexpr COLORREF kListTextBack = RGB(247, 247, 255);
constexpr COLORREF kGroupMarkOn = RGB(255, 0, 0);
constexpr COLORREF kGroupMarkOff = RGB(128, 128, 128);
// The column the group mark is written to; the list has only three.
constexpr int kGroupColumn = 3;

// The description the dialog keeps (its frame's text is in the background).
const char kDescriptionCn[] = "说明:\n        设置输出回声场点是否同时显示EQ频响曲线。";
const char kDescriptionEn[] = "Description:\n        Set the output echo sites also show whether EQ response curve.";

// A signed 16-bit model value (the limiter triple) as the dialog reads it.
int Signed16(int value)
{
    // Keeps the low 16 bits as a signed number: 65535 becomes -1, which a later clamp to 0..420
    // shows as 0 instead of 420.
    return std::int16_t(value);
}

} // namespace

AdvancedDlg::AdvancedDlg(QWidget* parent)
    : QDialog(parent), m_dialogFont(qx::MakeFont(QStringLiteral("Arial"), -11, FW_NORMAL))
{
    SetDlgCtrlID(IDD);
    setFont(m_dialogFont);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(LangText(QStringLiteral("高级"), QStringLiteral("Advanced Setting")));

    m_list = new ListCtrlCl(this, IDC_ADV_LIST, places::kList);
    m_curve = new LimiterCurve(this);
    m_curve->setGeometry(places::kCurve);
    m_attack = MakePair(IDC_ADV_ATTACK, IDC_ADV_ATTACK_SPIN, places::kAttack);
    m_release = MakePair(IDC_ADV_RELEASE, IDC_ADV_RELEASE_SPIN, places::kRelease);
    m_threshold = MakePair(IDC_ADV_THRESHOLD, IDC_ADV_THRESHOLD_SPIN, places::kThreshold);
    m_voltage = MakePair(IDC_ADV_VOLTAGE, IDC_ADV_VOLTAGE_SPIN, places::kVoltage);
    m_noise = MakePair(IDC_ADV_NOISE, IDC_ADV_NOISE_SPIN, places::kNoise);
    m_quit = new BitButton(this, IDCANCEL);
    m_quit->move(places::kQuit.topLeft());
}

AdvancedDlg::~AdvancedDlg() = default;

AdvancedDlg::Pair AdvancedDlg::MakePair(int editId, int spinId, const QRect& rect)
{
    Pair pair;
    pair.edit = new NumEdit(this, editId, rect);
    pair.spin = new NumSpin(this, spinId);
    // The spin is hidden but still holds the range and the position that the handlers read with
    // GetPos.
    pair.spin->hide();
    return pair;
}

// Finds a pair by the id of its edit or of its spin, so Edit and Spin accept either one; an
// unknown id gives null in all three.
const AdvancedDlg::Pair* AdvancedDlg::PairOf(int id) const
{
    for (const Pair* pair : {&m_threshold, &m_voltage, &m_attack, &m_release, &m_noise}) {
        if ((pair->edit && pair->edit->GetDlgCtrlID() == id) || (pair->spin && pair->spin->GetDlgCtrlID() == id))
            return pair;
    }
    return nullptr;
}

NumEdit* AdvancedDlg::Edit(int id) const
{
    const Pair* pair = PairOf(id);
    return pair ? pair->edit : nullptr;
}

NumSpin* AdvancedDlg::Spin(int id) const
{
    const Pair* pair = PairOf(id);
    return pair ? pair->spin : nullptr;
}

OutputChannel* AdvancedDlg::CurrentOutput() const
{
    return m_pCurOutput;
}

// ---------------------------------------------------------------------------
// Opening

void AdvancedDlg::showEvent(QShowEvent* event)
{
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void AdvancedDlg::OnInitDialog()
{
    // Guards a direct call as well, since a second run would insert the columns and rows again.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    g_pAdvancedDlg = this;

    // The language stays as it is at opening.
    m_background = qx::LoadBitmap(Chinese() ? IDB_ADVANCED_BACK_CN : IDB_ADVANCED_BACK_EN);
    // The client is exactly the background.
    setFixedSize(m_background.isNull() ? QSize(kWidth, kHeight) : m_background.size());

    struct EditSetup {
        Pair pair;
        int type;
        double step, offset;
        const char* unit;
        int min, max;
        UINT limit;
    };
    // Threshold and voltage show one and the same limiter level, so their step, offset and range
    // have to match. Step and offset give the noise edit its scale: position 30 reads 30 * 1.0 -
    // 120 = -90 dBu.
    for (const EditSetup& e : {EditSetup{m_threshold, 30, 0.1, 30, "", 0, kLevelMax, 7},
                               EditSetup{m_voltage, 32, 0.1, 30, "", 0, kLevelMax, 0},
                               EditSetup{m_attack, 5, 0, 0, "", 0, kAttackMax, 7},
                               EditSetup{m_release, 6, 0, 0, "ms", kReleaseMin, kReleaseMax, 7},
                               EditSetup{m_noise, 23, 1.0, 120, "dBu", 0, kNoiseMax, 8}}) {
        e.pair.spin->SetBuddy(e.pair.edit);
        e.pair.edit->SetStep(e.step);
        e.pair.edit->SetOffset(e.offset);
        e.pair.edit->SetType(e.type, QString::fromLatin1(e.unit));
        e.pair.spin->SetRange(e.min, e.max);
        e.pair.edit->SetLimitText(e.limit);
        e.pair.edit->setFont(e.pair.edit == m_noise.edit ? m_dialogFont : g_fontArial14.qfont());
        e.pair.edit->setAlignment(Qt::AlignCenter);
    }

    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list->SetRowHeight(18);
    m_list->SetBkColor(kListBack);
    m_list->SetTextColor(kListText);
    m_list->SetTextBkColor(kListTextBack);

    m_curve->InitGeometry();
    m_curve->SetMode(LimiterCurve::kModeLimiter);
    m_curve->BindLevelControls(m_threshold.spin, m_threshold.edit);
    m_curve->BindLevelControls2(m_voltage.spin, m_voltage.edit);
    // The curve gets the data pointer only here, so m_pData has to be set before the first
    // showing.
    m_curve->SetData(m_pData);

    const bool cn = Chinese();
    m_strGroupWord = cn ? QStringLiteral("联调") : QStringLiteral("Link");
    m_strEdit = cn ? QStringLiteral("编辑") : QStringLiteral("Edit");
    m_list->InsertColumn(0, cn ? QStringLiteral("通道") : QStringLiteral("Channel"), LVCFMT_CENTER, 45);
    m_list->InsertColumn(1, cn ? QStringLiteral("编辑") : QStringLiteral("Edit"), LVCFMT_CENTER, 30);
    m_list->InsertColumn(2, QString(), LVCFMT_CENTER, 30);
    m_strDescription = QString::fromUtf8(cn ? kDescriptionCn : kDescriptionEn);

    for (int i = 0; i < kChannels; ++i)
        m_list->InsertItem(i, QStringLiteral("CH%1").arg(i + 1));
    m_nFocusIds = {IDC_ADV_NOISE, IDC_ADV_ATTACK, IDC_ADV_RELEASE, IDC_ADV_THRESHOLD, IDC_ADV_VOLTAGE};

    // The order counts: SelectChannel(-1) loads row 0 and writes its Edit mark, and
    // ClearEditColumn then removes it, so the dialog opens with a loaded channel but no mark.
    SelectChannel(-1);
    ApplyLanguage();
    ClearEditColumn();
    LoadSystemValues();
    LoadNetworkFields();

    m_quit->setFocus(Qt::OtherFocusReason);
}

// Renews the quit button, the title and the input bitmaps only; the list's texts, the description
// and the background keep the language of the opening.
void AdvancedDlg::ApplyLanguage()
{
    if (Chinese())
        m_quit->SetBitmaps(IDB_QUIT_CN, IDB_QUIT_HOVER_CN, IDB_QUIT_PRESSED_CN, 0, 0, 0);
    else
        m_quit->SetBitmaps(IDB_QUIT_EN, IDB_QUIT_HOVER_EN, IDB_QUIT_PRESSED_EN, 0, 0, 0);
    setWindowTitle(LangText(QStringLiteral("高级"), QStringLiteral("Advanced Setting")));
    UpdateInputButton();
}

void AdvancedDlg::LoadSystemValues()
{
    UpdateInputButton();
    const int noise = NoiseThreshold();
    // m_nNoise keeps the unlimited value: 130 is stored as 130 while the edit shows 100.
    m_nNoise = noise;
    // A byte above the edit's range is shown at its end; the byte stays.
    m_noise.spin->SetPos(std::clamp(noise, 0, kNoiseMax));
}

// ---------------------------------------------------------------------------
// What the view and the link call

void AdvancedDlg::EnableResetButton(int enable)
{
    m_bResetEnabled = enable ? 1 : 0;
}

// Overwrites whatever stands in the address and port fields; they then match the endpoint, so
// there is nothing to apply.
void AdvancedDlg::LoadNetworkFields()
{
    const DeviceEndpoint endpoint = GetDeviceEndpoint();
    m_strAddress = endpoint.ip;
    m_strPort = QString::number(endpoint.port);
    m_bApplyEnabled = false;
}

void AdvancedDlg::RefreshNetwork()
{
    ++m_nNetworkRefreshes;
    LoadNetworkFields();
}

void AdvancedDlg::RefreshAll()
{
    ++m_nRefreshes;
    UpdateInputButton();
    LoadSystemValues();
    // Deselects the old row while m_nSel still names it, because SelectChannel with a negative
    // argument goes straight to row 0 without cleaning up.
    m_list->SetItemState(m_nSel, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int i = 0; i < kChannels; ++i)
        m_list->SetItemText(i, 2, QString());
    SelectChannel(-1);
    ClearEditColumn();
}

void AdvancedDlg::UpdateInputButton()
{
    ++m_nInputUpdates;
    // The index picks a pair of ids ten apart: source 0 gives 3200 and 3210 in Chinese, 3220 and
    // 3230 otherwise. Limiting it first keeps a bad index from naming some other bitmap.
    const int s = std::clamp(InputSources().m_nCurrent, 0, InputSourceTable::kSourceCount - 1);
    m_inputBitmaps = Chinese() ? std::array<int, 2>{3200 + s, 3210 + s} : std::array<int, 2>{3220 + s, 3230 + s};
}

// ---------------------------------------------------------------------------
// The channel list

void AdvancedDlg::MarkGroup(int row, bool on)
{
    for (const int i : OtherGroupMembers(row)) {
        m_list->SetItemText(i, 1, on ? m_strEdit : QString());
        // The group mark goes to a column the list does not have, so it never
        // shows; the list refuses the text.
        m_list->SetItemText(i, kGroupColumn, on ? m_strGroupWord : QString());
        m_list->SetHighlightCell(kGroupColumn, i, on ? kGroupMarkOn : kGroupMarkOff);
    }
}

// Makes row a current and loads it. A row past the end is ignored; a negative one means row 0 and
// leaves the former row's marks, so callers passing -1 clear the column afterwards.
void AdvancedDlg::SelectChannel(int a)
{
    if (a >= kChannels)
        return;
    if (a < 0) {
        m_nSel = 0;
    } else {
        // The old marks go while m_nSel still names the old row. Within one group the new
        // selection writes them again below.
        m_list->SetItemText(m_nSel, 1, QString());
        MarkGroup(m_nSel, false);
        m_nSel = a;
    }
    m_list->SetItemState(m_nSel, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list->SetItemText(m_nSel, 1, m_strEdit);
    MarkGroup(m_nSel, true);
    if (a >= 0)
        m_list->EnsureVisible(a, FALSE);
    LoadChannel();
}

void AdvancedDlg::ClearEditColumn()
{
    for (int i = 0; i < kChannels; ++i)
        m_list->SetItemText(i, 1, QString());
}

void AdvancedDlg::LoadChannel()
{
    // Without data the pointer becomes null: the spins keep their positions, and the edit handlers
    // skip the model.
    m_pCurOutput = m_pData ? m_pData->GetOutput(m_nSel) : nullptr;
    if (!m_pCurOutput)
        return;
    const OutLimiter limiter = m_pCurOutput->GetLimiter();
    // Values from the device or a file may lie outside what the edits show:
    // they are shown at the nearest end, and the model keeps them.
    const int level = std::clamp(Signed16(limiter.level), 0, kLevelMax);
    m_threshold.spin->SetPos(level);
    m_voltage.spin->SetPos(level);
    m_attack.spin->SetPos(std::clamp(Signed16(limiter.attack), 0, kAttackMax));
    m_release.spin->SetPos(std::clamp(Signed16(limiter.release), kReleaseMin, kReleaseMax));
    m_curve->SelectChannel(m_nSel);
}

// A true argument switches that edit's highlight off, and false leaves it as it is; nothing here
// switches one on.
void AdvancedDlg::SetEditHighlights(bool threshold, bool voltage)
{
    if (threshold)
        m_threshold.edit->SetHighlight(false);
    if (voltage)
        m_voltage.edit->SetHighlight(false);
}

void AdvancedDlg::OnListClick(int row)
{
    // A click below the last row reports item -1, which SelectChannel would take as a request for
    // row 0.
    if (row < 0 || row >= kChannels)
        return;
    SelectChannel(row);
    SetEditHighlights(true, true);
}

// ---------------------------------------------------------------------------
// The edits
//
// A click into an edit reports the value it shows. When that is only the
// model's value limited to the edit's range, the user chose nothing, and the
// model keeps what it holds; the rest of the handler runs as for any value.

void AdvancedDlg::OnThresholdEdit()
{
    const int v = m_threshold.spin->GetPos();
    OutputChannel* out = CurrentOutput();
    // With a stored level of 500 the edit shows 420. Coming back with v = 420 writes nothing and
    // 500 stays; v = 400 differs and is stored.
    if (out && v != std::clamp(Signed16(out->GetLimiterLevel()), 0, kLevelMax))
        out->SetLimiterLevel(v);
    // The twin edit follows even when the model was not written, so both show one level.
    m_voltage.spin->SetPos(v);
    SetEditHighlights(false, true);
    m_curve->Refresh();
}

void AdvancedDlg::OnLevelEdit()
{
    const int v = m_voltage.spin->GetPos();
    m_threshold.spin->SetPos(v);
    SetEditHighlights(true, false);
    OutputChannel* out = CurrentOutput();
    if (out && v != std::clamp(Signed16(out->GetLimiterLevel()), 0, kLevelMax))
        out->SetLimiterLevel(v);
    m_curve->Refresh();
}

void AdvancedDlg::OnAttackEdit()
{
    SetEditHighlights(true, true);
    const int v = m_attack.spin->GetPos();
    OutputChannel* out = CurrentOutput();
    if (out && v != std::clamp(Signed16(out->GetLimiterAttack()), 0, kAttackMax))
        out->SetLimiterAttack(v);
}

void AdvancedDlg::OnReleaseEdit()
{
    const int v = m_release.spin->GetPos();
    OutputChannel* out = CurrentOutput();
    // The lower end works alike: a stored release of 20 shows as 50, and leaving it at 50 keeps
    // 20.
    if (out && v != std::clamp(Signed16(out->GetLimiterRelease()), kReleaseMin, kReleaseMax))
        out->SetLimiterRelease(v);
    SetEditHighlights(true, true);
}

void AdvancedDlg::OnNoiseThreshold()
{
    const int v = m_noise.spin->GetPos();
    // m_nNoise takes the shown value even when the model keeps a larger one.
    m_nNoise = v;
    if (v != std::clamp(NoiseThreshold(), 0, kNoiseMax))
        SetNoiseThreshold(v);
}

// ---------------------------------------------------------------------------
// Keys

int AdvancedDlg::FocusedCycleIndex() const
{
    // Gives the place of the focused edit in m_nFocusIds, or -1 when the focus is on anything
    // else, such as the quit button.
    const QWidget* focus = QApplication::focusWidget();
    for (std::size_t i = 0; i < m_nFocusIds.size(); ++i) {
        const NumEdit* edit = Edit(m_nFocusIds[i]);
        if (edit && edit == focus)
            return int(i);
    }
    return -1;
}

void AdvancedDlg::MoveFocusAlongCycle(int fromId, int step)
{
    const auto it = std::find(m_nFocusIds.begin(), m_nFocusIds.end(), fromId);
    // An id outside the cycle leads to its first edit, the noise threshold.
    int next = 0;
    if (it != m_nFocusIds.end()) {
        const int n = int(m_nFocusIds.size());
        // The second modulo corrects C++'s negative remainder: one step back from index 0 among
        // five is -1 % 5 = -1, then (-1 + 5) % 5 = 4, the voltage edit.
        next = ((int(it - m_nFocusIds.begin()) + step) % n + n) % n;
    }
    if (NumEdit* edit = Edit(m_nFocusIds[std::size_t(next)]))
        edit->setFocus(Qt::TabFocusReason);
}

BOOL AdvancedDlg::PreTranslateMessage(qx::MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    switch (int(pMsg->wParam)) {
    // Both keys move forward, and Shift is not looked at. With the focus outside the edits the
    // walk starts at the noise edit. TRUE tells the caller that the key is used up.
    case VK_RETURN:
    case VK_TAB: {
        const int index = FocusedCycleIndex();
        if (index >= 0)
            MoveFocusAlongCycle(m_nFocusIds[std::size_t(index)], 1);
        else if (NumEdit* noise = m_noise.edit)
            noise->setFocus(Qt::TabFocusReason);
        return TRUE;
    }
    case VK_ESCAPE:
        // Escape leaves the edit but not the dialog: the focus moves to the dialog itself, which
        // gives the edit its kill-focus parse.
        setFocus(Qt::OtherFocusReason);
        return TRUE;
    default:
        return FALSE;
    }
}

void AdvancedDlg::OnNumEditKey(int id, int virtualKey)
{
    // Left and Right arrive as messages from an edit, with its id as the starting point; other
    // keys change nothing.
    if (virtualKey == VK_LEFT)
        MoveFocusAlongCycle(id, -1);
    else if (virtualKey == VK_RIGHT)
        MoveFocusAlongCycle(id, 1);
}

void AdvancedDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter, Escape and Tab are the walk's; whatever reaches the dialog never
    // acts as its default button or its cancel.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------------------
// The network fields

void AdvancedDlg::SetAddressText(const QString& text)
{
    // Compares the address alone, so typing the stored one back disables Apply again.
    m_strAddress = text;
    m_bApplyEnabled = text != GetDeviceEndpoint().ip;
}

int AdvancedDlg::OnApply()
{
    // The same rule as QUORIX_DEVICE's address and port.
    const std::optional<int> port = qx::ParsePort(m_strPort);
    // Both texts have to pass before either is stored. A refusal returns 0 and leaves the fields
    // and m_bApplyEnabled alone, so the user can correct them.
    if (!qx::IsDottedIPv4(m_strAddress) || !port) {
        qCWarning(lcAdvanced) << "device address not applied: not a dotted IPv4 address and a port of 1..65535:"
                              << m_strAddress << m_strPort;
        return 0;
    }
    SetDeviceEndpoint({m_strAddress, *port});
    m_bApplyEnabled = false;
    return 1;
}

// ---------------------------------------------------------------------------
// Messages and painting

LRESULT AdvancedDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        // The low word is the control id. The notification code in the high word is not looked at,
        // so the handlers have to bear repeated calls with an unchanged value.
        switch (LOWORD(wParam)) {
        case IDC_ADV_THRESHOLD:
        case IDC_ADV_THRESHOLD_SPIN:
            OnThresholdEdit();
            return 0;
        case IDC_ADV_VOLTAGE:
        case IDC_ADV_VOLTAGE_SPIN:
            OnLevelEdit();
            return 0;
        case IDC_ADV_ATTACK:
        case IDC_ADV_ATTACK_SPIN:
            OnAttackEdit();
            return 0;
        case IDC_ADV_RELEASE:
        case IDC_ADV_RELEASE_SPIN:
            OnReleaseEdit();
            return 0;
        case IDC_ADV_NOISE:
        case IDC_ADV_NOISE_SPIN:
            OnNoiseThreshold();
            return 0;
        case IDCANCEL:
            reject();
            return 0;
        default:
            break;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && int(wParam) == IDC_ADV_LIST && header->code == NM_CLICK) {
            // NMITEMACTIVATE begins with an NMHDR, so the code can be checked through the header
            // before the larger type is read.
            OnListClick(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
            return 0;
        }
        break;
    }
    case WM_NUMEDIT_KEY:
        OnNumEditKey(int(wParam), int(lParam));
        return 0;
    default:
        break;
    }
    return qx::Wnd::OnMessage(msg, wParam, lParam);
}

void AdvancedDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The client has the bitmap's size, so it is drawn unscaled from the corner.
    if (!m_background.isNull())
        p.drawPixmap(0, 0, m_background);
}
