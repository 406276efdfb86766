/*
 * Holds the parameter storage that the editors, curves and frame builders share, and converts
 * between its raw bytes or step indexes and what the user sees. During static initialisation one
 * reset routine gives the globals their load state; InitAllData later writes the start-up defaults
 * over it. Several names are views or references onto the same bytes, so a write through one shows
 * through the others. In InitAllData the order matters: the role table is reset, then given its
 * default roles, then copied, and only then are the speaker groups and role states derived. The
 * conversion functions below keep no state; most depend only on their arguments and the constant
 * tables.
 */
#include "model/DataDefine.h"

#include "model/OutputMap.h"
#include "model/OutLink.h"
#include "model/SharedGlobals.h"
#include "platform/MsgBox.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------
// Definitions. Every mutable global here is given its load state by
// ResetDataDefineGlobals() below, not by an initialiser.

PresetImage g_CurPresetImage;
PresetImage g_StoredPresets[kStoredPresetCount];
const OutputRecordsView g_OutImage;

BYTE g_SystemBytes[kSystemBytesSize];
// The three spans split g_SystemBytes into consecutive 8-byte items and own nothing. constinit
// fixes their addresses at compile time, so they can be used even while other globals are still
// being constructed.
constinit const std::span<BYTE, 8> g_bySysItem2{g_SystemBytes + 0, 8};
constinit const std::span<BYTE, 8> g_bySysItem5{g_SystemBytes + 8, 8};
constinit const std::span<BYTE, 8> g_byOutputMap{g_SystemBytes + 16, 8};
BYTE g_SysModeBlock[kSysModeBlockSize];
BYTE g_byPresetSelect;
BYTE& g_byCurrentPreset = g_byPresetSelect;

BYTE g_byRoleTable[kRoleTableSize];
constinit const std::span<BYTE, kRoleStateSize> g_byRoleState{g_byRoleTable, kRoleStateSize};
// The output roles follow the 26 state bytes, so output j lives at g_byRoleTable[26 + j]. Clearing
// or copying the whole table therefore moves states and roles together.
constinit const std::span<BYTE, kOutputCount> g_byOutputRole{g_byRoleTable + kRoleStateSize,
                                                             kOutputCount};
BYTE g_byRoleStateSave[kRoleTableSize];
RolePair g_RolePairs[4];
RolePair g_RolePairsLR[4];
SpeakerGroupInfo g_SpeakerGroups;
OutputMarks g_OutputMarks;
int g_bMapRefreshPending;
int& g_bOutputMapLocked = g_bMapRefreshPending;

OutLinkTable g_OutLinkTable;
BYTE g_CrossoverTable[kOutputCount][8];
CInputSourceTable g_InputSources;

BYTE g_byDeviceAddr;
int g_nFrameMode;
BYTE g_bySendHeader[kSendHeaderSize + kMaxSendPayload];

// The strings need run-time construction, which follows definition order within a source file.
// They must stay above s_loaded, whose initialiser assigns to them.
QString g_strCustomName;
QString& g_strDefaultPresetName = g_strCustomName;
QString g_strSentName;
QString g_strPresetDisplayName;
QString g_strSerialPort;

std::atomic<int> g_nChangeMark;
std::atomic<int> g_bSysItem5Pending;
std::atomic<int> g_bSysItem2Pending;
std::atomic<int> g_nUsbLinkState[3];
std::atomic<int> g_nNetLinkState[3];
UpdateFileInfo g_UpdateFileInfo;

int g_nCurPage;
int g_nCurOutput;
int g_nInputMode;
int g_nInputLayout;
int g_nPollValues[16];
int g_nSysReadItems[6];
int g_bShowCurve[kOutputCount];
int (&g_bCurveShown)[kOutputCount] = g_bShowCurve;

// These checks tie the sizes to the layouts: 26 + 8 + 2 = 36 role bytes, 4 * 8 * 2 + 2 = 66 mode
// bytes and 14 + 296 = 310 frame bytes. A change to one constant alone stops the build.
static_assert(kRoleStateSize + kOutputCount + 2 == kRoleTableSize);
static_assert(sizeof(g_SysModeBlock) == kSysModeRows * kSysModeColumns * 2 + 2);
static_assert(sizeof(g_bySendHeader) == 14 + 296);

namespace {

// Index 136 is the 1000 Hz anchor and 24 steps make an octave, so index 160 gives 2000 Hz. The
// formula gives 19.7 Hz at index 0 and about 20159 Hz at index 240, where the override puts 20000.
std::array<double, kFreqTableSize> MakeFreqTable()
{
    std::array<double, kFreqTableSize> table{};
    for (int i = 0; i < kFreqTableSize; ++i) {
        const double f = 1000.0 * std::pow(2.0, (i - 136) / 24.0);
        // One decimal is kept below 100 Hz and whole hertz from there on. FreqToIndex compares
        // against these rounded values, not the exact ones.
        table[i] = f < 100.0 ? std::round(f * 10.0) / 10.0 : std::round(f);
    }
    // Entries the device uses in place of the computed ones.
    constexpr struct {
        int index;
        double hz;
    } kOverrides[] = {{16, 31.3},   {72, 158},    {76, 179},    {99, 344},   {105, 409},
                      {137, 1030},  {138, 1060},  {139, 1090},  {140, 1123}, {142, 1190},
                      {182, 3776},  {192, 5000},  {217, 10374}, {222, 11987}, {240, 20000}};
    for (const auto& o : kOverrides)
        table[o.index] = o.hz;
    return table;
}

// Q follows from the bandwidth in octaves as sqrt(2^bw) / (2^bw - 1). At i = 95 the bandwidth is 1
// octave, p is 2 and the entry is 1.414. Q falls as the index rises, and QToIndex relies on that
// order.
std::array<double, kQTableSize> MakeQTable()
{
    std::array<double, kQTableSize> table{};
    for (int i = 0; i < kQTableSize; ++i) {
        const double p = std::pow(2.0, 0.05 + 0.01 * i);
        table[i] = std::round(std::sqrt(p) / (p - 1.0) * 1000.0) / 1000.0;
    }
    return table;
}

} // namespace

const std::array<double, kFreqTableSize> g_dFreqTable = MakeFreqTable();
const std::array<double, kQTableSize> g_dQTable = MakeQTable();

namespace {

// Runs once through the initialiser of s_loaded and again from ResetGlobalData, so it must work
// both on fresh globals and on used ones. A new mutable global in this file needs a line here, or
// it keeps its old value after a reset.
void ResetDataDefineGlobals()
{
    g_CurPresetImage.Clear();
    for (auto& image : g_StoredPresets)
        image.Clear();
    std::memset(g_SystemBytes, 0, sizeof g_SystemBytes);
    std::memset(g_SysModeBlock, 0, sizeof g_SysModeBlock);
    g_byPresetSelect = 0;

    std::memset(g_byRoleTable, 0, sizeof g_byRoleTable);
    std::memset(g_byRoleStateSave, 0, sizeof g_byRoleStateSave);
    std::fill(std::begin(g_RolePairs), std::end(g_RolePairs), RolePair{});
    std::fill(std::begin(g_RolePairsLR), std::end(g_RolePairsLR), RolePair{});
    // This leaves zeros in the summary, not the -1 that Reset writes. OutputMarks on the next line
    // does get index -1, from its member initialiser.
    g_SpeakerGroups = {};
    g_OutputMarks = {};
    g_bMapRefreshPending = 0;

    // Besides clearing the groups, this sets the output object pointers to null.
    g_OutLinkTable = {};
    ResetOutLinkGlobals();
    std::memset(g_CrossoverTable, 0, sizeof g_CrossoverTable);
    g_InputSources = {};

    // InitAllData does not set the address or the frame mode, so the values given here are also
    // the start-up ones.
    g_byDeviceAddr = 1;
    g_nFrameMode = 1;
    std::memset(g_bySendHeader, 0, sizeof g_bySendHeader);

    g_strCustomName = QStringLiteral("Custom");
    g_strSentName.clear();
    g_strPresetDisplayName.clear();
    g_strSerialPort = QStringLiteral("NULL");

    g_nChangeMark = 0;
    g_bSysItem5Pending = 0;
    g_bSysItem2Pending = 0;
    ClearLinkStates();
    ClearUpdateFileInfo();

    g_nCurPage = 0;
    g_nCurOutput = 0;
    g_nInputMode = 0;
    g_nInputLayout = 0;
    std::fill(std::begin(g_nPollValues), std::end(g_nPollValues), 0);
    std::fill(std::begin(g_nSysReadItems), std::end(g_nSysReadItems), 0);
    std::fill(std::begin(g_bShowCurve), std::end(g_bShowCurve), 0);
}

// The load state exists before anything else runs.
[[maybe_unused]] const bool s_loaded = (ResetDataDefineGlobals(), true);

// Bytes [from, to] of a record = value.
void FillBytes(std::span<BYTE> record, int from, int to, BYTE value)
{
    // `to` is inclusive, hence the + 1: 265 to 271 fills seven bytes. The range is not checked, so
    // both ends must lie inside the record.
    std::fill(record.begin() + from, record.begin() + to + 1, value);
}

// `count` band records at the start of a record: 1000 Hz, 0 dB (gain 600),
// bandwidth step 0, slope 0, PEQ.
void WriteDefaultBands(std::span<BYTE> record, int count)
{
    // Two-byte values are stored low byte first: E8 03 is 0x03E8 = 1000 and 58 02 is 0x0258 = 600.
    constexpr BYTE kDefaultBand[PresetImage::kBandRecordSize] = {0xE8, 0x03, 0x58, 0x02, 0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        std::memcpy(record.data() + i * PresetImage::kBandRecordSize, kDefaultBand, sizeof kDefaultBand);
}

} // namespace

PresetImage* ImageOf(int preset)
{
    // Preset numbers are one ahead of the array index: preset 6 is g_StoredPresets[5]. Any number
    // outside 0..6 yields nullptr, which the caller has to test for.
    if (preset == 0)
        return &g_CurPresetImage;
    if (preset >= 1 && preset <= kStoredPresetCount)
        return &g_StoredPresets[preset - 1];
    return nullptr;
}

std::span<BYTE, PresetImage::kOutputSize> OutputRecordsView::operator[](int j) const
{
    // The record is looked up on each access, so the view holds no pointer of its own and writes
    // through the span land directly in the current image.
    return g_CurPresetImage.Output(j);
}

bool GetSysItem2Bit0() { return (g_bySysItem2[SysItem2::kFlags] & 0x01) != 0; }
bool GetSysItem2Bit1() { return (g_bySysItem2[SysItem2::kFlags] & 0x02) != 0; }

static void SetSysItem2Bit(BYTE mask, bool on)
{
    BYTE& flags = g_bySysItem2[SysItem2::kFlags];
    // The operators work on int, so the result is cast back to BYTE. Bits outside the mask
    // survive: clearing mask 0x01 in a flag byte of 3 leaves 2.
    flags = on ? BYTE(flags | mask) : BYTE(flags & ~mask);
}
void SetSysItem2Bit0(bool on) { SetSysItem2Bit(0x01, on); }
void SetSysItem2Bit1(bool on) { SetSysItem2Bit(0x02, on); }

void SpeakerGroupInfo::Reset()
{
    for (Group* g : {&centre, &rearLeft, &rearRight, &subwoofer}) {
        g->nFlag = -1;
        std::ranges::fill(g->nMembers, -1);
    }
    for (WayGroup* g : {&frontLeft, &frontRight}) {
        g->nFlag = -1;
        g->nWays = -1;
        std::ranges::fill(g->nRoles, -1);
        std::ranges::fill(g->nMembers, -1);
    }
}

void ResetRoleStates()
{
    std::memset(g_byRoleTable, kRoleFree, sizeof g_byRoleTable);
}

// ---------------------------------------------------------------------------
// Input sources

void CInputSourceTable::InitLayout0()
{
    // Rows are input modes and columns are sources. The last column, OFF, is 1 in every row of all
    // three tables, which makes OFF a valid fallback in ApplyMode.
    static constexpr int kRows[6][kSourceCount] = {
        {0, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1, 1},
        {1, 1, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 1}};
    std::memcpy(m_nLayout0, kRows, sizeof kRows);
}

void CInputSourceTable::InitLayout1()
{
    static constexpr int kRows[5][kSourceCount] = {
        {0, 1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 0, 1},
        {1, 0, 0, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 0, 1}};
    std::memcpy(m_nLayout1, kRows, sizeof kRows);
}

void CInputSourceTable::InitLayout2()
{
    static constexpr int kRows[4][kSourceCount] = {
        {0, 1, 1, 1, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}};
    std::memcpy(m_nLayout2, kRows, sizeof kRows);
}

void CInputSourceTable::Init()
{
    m_nCurrent = kSourceOff;
    InitLayout0();
    InitLayout1();
    InitLayout2();
    // Must follow InitLayout0, since it copies the row which that call fills.
    std::memcpy(m_nAvailable, m_nLayout0[0], sizeof m_nAvailable);
}

// The tables shrink from 6 to 5 to 4 rows as the layout number rises, so each case has its own
// mode limit. Mode 5 has a row in layout 0 only.
const int* CInputSourceTable::Row(int mode, int layout) const
{
    switch (layout) {
    case 0: return mode >= 0 && mode < 6 ? m_nLayout0[mode] : nullptr;
    case 1: return mode >= 0 && mode < 5 ? m_nLayout1[mode] : nullptr;
    case 2: return mode >= 0 && mode < 4 ? m_nLayout2[mode] : nullptr;
    default: return nullptr;
    }
}

int CInputSourceTable::SourceFromByte(int deviceByte)
{
    return deviceByte >= 0 && deviceByte < kSourceCount ? deviceByte : kSourceOff;
}

bool CInputSourceTable::ApplyMode(int mode, int layout)
{
    // Without a row the old availability stays, but the current source is still checked against it
    // below.
    if (const int* row = Row(mode, layout))
        std::memcpy(m_nAvailable, row, sizeof m_nAvailable);
    // Brings the value into 0..6 before it is used as an index on the next line. For example, with
    // layout 0, mode 1 and source 4, the row holds 0 at column 4, so the source becomes OFF and
    // the result is false.
    m_nCurrent = SourceFromByte(m_nCurrent);
    if (!m_nAvailable[m_nCurrent]) {
        m_nCurrent = kSourceOff;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Lifecycle

void ClearUsbLinkState()
{
    // Each element is stored atomically by itself; the three together are not, so another thread
    // can see some cleared and others not yet.
    for (auto& v : g_nUsbLinkState)
        v = 0;
}

void ClearNetLinkState()
{
    for (auto& v : g_nNetLinkState)
        v = 0;
}

void ClearLinkStates()
{
    ClearUsbLinkState();
    ClearNetLinkState();
}

void ClearUpdateFileInfo()
{
    g_UpdateFileInfo = {};
}

void ResetGlobalData()
{
    // Returns to the load state only. The start-up defaults are not reapplied here; that takes a
    // call to InitAllData.
    ResetDataDefineGlobals();
    ResetSharedGlobals();
}

void InitAllData()
{
    // 1. Music input records.
    for (int i = 0; i < PresetImage::kInputCount; ++i) {
        // The record is a span into the image, so the const applies to the view and the writes
        // below change g_CurPresetImage itself. Bytes not named here keep what they held.
        const auto rec = g_CurPresetImage.Input(i);
        rec[248] = 0;
        rec[250] = 1; // EQ mode
        FillBytes(rec, 265, 271, 0);
        FillBytes(rec, 276, 279, 0);
        WriteDefaultBands(rec, InRec::kBandCount);
    }
    // 2. Microphone block.
    {
        const auto rec = g_CurPresetImage.Mic();
        FillBytes(rec, 89, 95, 0);
        FillBytes(rec, 100, 103, 0);
        WriteDefaultBands(rec, MicRec::kBandCount);
    }
    // 3. Output records.
    for (int j = 0; j < PresetImage::kOutputCount; ++j) {
        const auto rec = g_CurPresetImage.Output(j);
        rec[OutRec::kEqMode] = 0;
        // Six mix levels, since the end index is inclusive.
        FillBytes(rec, OutRec::kMixLevels, OutRec::kMixLevels + 5, 100);
        FillBytes(rec, 270, 271, 0);
        FillBytes(rec, OutRec::kCompressor, OutRec::kCompressor + 7, 0);
        rec[286] = 0;
        rec[OutRec::kLinkGroup] = 0;
        FillBytes(rec, OutRec::kName, OutRec::kName + 1, 0);
        WriteDefaultBands(rec, OutRec::kBandCount);
    }
    // 4. Effect block: band records 0..7 and its unused bytes.
    {
        const auto rec = g_CurPresetImage.Effect();
        for (int b : {130, 132, 133, 135, 140, 141, 142})
            rec[b] = 0;
        WriteDefaultBands(rec, 8);
    }
    // 5. Stored preset names: fifteen blanks and a NUL.
    for (auto& image : g_StoredPresets) {
        const auto name = image.Name();
        // Stops one short of the end to leave room for the NUL. FieldToString trims the blanks, so
        // such a name reads back as an empty string.
        std::fill(name.begin(), name.end() - 1, BYTE(' '));
        name.back() = 0;
    }
    // 6, 7. System items 64, 2 and 5 (master level 60).
    std::memset(g_SysModeBlock, 0, sizeof g_SysModeBlock);
    // By the SysItem2 positions, this sets both flag bits (3) and source OFF (255). In item 5
    // below, 60 is the low byte of the master level and the 1 at byte 6 switches the outputs on.
    constexpr BYTE kItem2[8] = {0, 0, 3, 0, 255, 0, 0, 2};
    constexpr BYTE kItem5[8] = {60, 0, 0, 0, 0, 0, 1, 0};
    std::ranges::copy(kItem2, g_bySysItem2.begin());
    std::ranges::copy(kItem5, g_bySysItem5.begin());
    // 8. View state.
    g_nCurPage = 1;
    g_nCurOutput = 0;
    g_nInputMode = 0;
    g_nInputLayout = 0;
    // 9. Fixed send-frame header.
    constexpr BYTE kPreamble[4] = {0x71, 0x71, 0x71, 0xEE};
    // Only the first four header bytes are written; the other ten are left as they were.
    std::memcpy(g_bySendHeader, kPreamble, sizeof kPreamble);
    // 10. Status poll values and the state-read list.
    std::fill(std::begin(g_nPollValues), std::end(g_nPollValues), 0);
    constexpr int kReadItems[6] = {0, 52, 2, 5, 6, 4};
    std::ranges::copy(kReadItems, g_nSysReadItems);
    // 11. Role table and default roles.
    ResetRoleStates();
    // Has to come after ResetRoleStates, which also overwrites the output roles with 3.
    std::ranges::copy(kDefaultRoles, g_byOutputRole.begin());
    // 12. The start-up copy of the role table; the stored map.
    std::memcpy(g_byRoleStateSave, g_byRoleTable, sizeof g_byRoleStateSave);
    // The saved table and the stored map are both taken before the role states are refreshed, so
    // the saved copy holds every state as free next to the default roles.
    std::ranges::copy(g_byOutputRole, g_byOutputMap.begin());
    // 13. The speaker-group summary and the role states, from the roles.
    g_SpeakerGroups.Build();
    RefreshRoleStates();
    // 14. Left/right pair slots.
    for (auto& pair : g_RolePairsLR)
        pair.bUsed = 0;
    // 15. Link table; the output map is applied once after start.
    g_OutLinkTable.anyLinked = 0;
    g_bMapRefreshPending = 1;
    // 16. Link states and the input-source table.
    ClearLinkStates();
    g_InputSources.Init();
    // 17. Response-graph curve flags.
    std::fill(std::begin(g_bShowCurve), std::end(g_bShowCurve), 0);
}

// ---------------------------------------------------------------------------
// Curve conversions

namespace {

// Levels beyond this are drawn at it: keeps -inf (a response of 0) and NaN
// finite while leaving every real curve value as it is.
constexpr double kDbLimit = 1000.0;
// Frequencies above this are taken as it (keeps +inf finite).
constexpr double kMaxHz = 1e9;

double LimitDb(double dB)
{
    // NaN needs its own test because clamp cannot order it; it is drawn on the 0 dB line.
    return std::isnan(dB) ? 0.0 : std::clamp(dB, -kDbLimit, kDbLimit);
}

// log10(hz / 20) * (w div 3); a frequency at or below 0 (or NaN) gives the
// left edge.
double FreqPos(double hz, int w)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also takes this
    // branch.
    if (!(hz > 0.0))
        return 0.0;
    // w / 3 is an integer division: widths 600 and 601 both give 200 pixels per decade, placing
    // 2000 Hz at 400. Frequencies between 0 and 20 Hz give negative positions, which are not cut
    // off here.
    return std::log10(std::min(hz, kMaxHz) / 20.0) * (w / 3);
}

// Truncation to int of a finite value that may lie beyond the int range
// (a huge plot size): limited to that range first.
int TruncToInt(double v)
{
    // Casting a double outside the int range is undefined behaviour, so the clamp comes first.
    // Both limits are exact as doubles.
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, kLow, kHigh));
}

} // namespace

double DbToYf(double dB, int h)
{
    // Each dB takes h / 24 pixels counted down from +12: with h = 240, 6 dB lies at 60. Levels
    // above +12 give negative values and levels below -12 exceed h.
    return h / 24.0 * (12.0 - LimitDb(dB));
}

int DbToY(double dB, int h)
{
    // Adding 0.5 before truncation rounds to the nearest pixel for positions on the plot: h = 100
    // and 1 dB give 45.83, so 46.
    return TruncToInt(DbToYf(dB, h) + 0.5);
}

double YToDb(int y, int h)
{
    // The inverse of DbToYf: y = 60 with h = 240 returns 6 dB. A plot of zero height returns 0 dB,
    // avoiding a division by zero.
    return h == 0 ? 0.0 : 12.0 - 24.0 * y / h;
}

double FreqToXf(double hz, int w)
{
    return FreqPos(hz, w);
}

int FreqToX(double hz, int w)
{
    // Truncates where DbToY rounds, so a curve point lands on the pixel column at or left of its
    // exact place.
    return TruncToInt(FreqPos(hz, w));
}

int XToFreq(int x, int w)
{
    const int decade = w / 3;
    // Widths below 3 leave no pixels per decade, so the lowest frequency is returned and the
    // division below is never by zero.
    if (decade <= 0)
        return 20;
    const double hz = 20.0 * std::pow(10.0, double(x) / decade);
    // The clamp precedes lround so that a far-off x cannot overflow the conversion. With w = 600,
    // x = 400 gives 2000.
    return static_cast<int>(std::lround(std::clamp(hz, 20.0, 20000.0)));
}

int FreqToIndex(double hz)
{
    for (int i = 0; i < kFreqTableSize; ++i) {
        // Finds the first entry not below hz, then picks the nearer of it and its predecessor,
        // with a tie going up: 1045 lies midway between 1030 (index 137) and 1060 (index 138) and
        // gives 138, while 1040 gives 137. Anything above 20000, and NaN, falls through to the
        // last index.
        if (g_dFreqTable[i] >= hz) {
            if (i == 0)
                return 0;
            const double d1 = hz - g_dFreqTable[i - 1];
            const double d2 = g_dFreqTable[i] - hz;
            return d1 >= d2 ? i : i - 1;
        }
    }
    return kFreqTableSize - 1;
}

int QToIndex(double q)
{
    for (int i = 0; i < kQTableSize - 1; ++i) {
        // Takes the first entry at or below q, which is not necessarily the nearest: 1.425 lies
        // between 1.429 (index 94) and 1.414 (index 95) and gives 95. A q below every tested entry
        // ends at the last index.
        if (g_dQTable[i] <= q)
            return i;
    }
    return kQTableSize - 1;
}

double QTableValue(int index)
{
    Q_ASSERT(index >= 1 && index <= kQTableSize - 2);
    // The assertion vanishes in release builds; the clamp still keeps the read inside the table
    // there.
    return g_dQTable[std::clamp(index, 0, kQTableSize - 1)];
}

// ---------------------------------------------------------------------------
// Text fields

namespace {

QString FieldText(const BYTE* field, int bytes)
{
    if (!field || bytes <= 0)
        return {};
    const char* text = reinterpret_cast<const char*>(field);
    // Stops at the first NUL or, when there is none, after `bytes` bytes, so the field need not be
    // terminated.
    const int length = int(std::find(text, text + bytes, '\0') - text);
    return qx::FromGbk(text, length).trimmed();
}

} // namespace

QString FieldToString(const BYTE* field, int n)
{
    // The final byte is reserved for the terminator and is not read; with n = 1 the result is
    // empty.
    return FieldText(field, n - 1);
}

QString FieldToStringFull(const BYTE* field, int n)
{
    return FieldText(field, n);
}

namespace {

bool FillField(BYTE* field, int n, const QString& text, bool padBlanks)
{
    const QByteArray encoded = qx::ToGbk(text);
    // The limit counts encoded bytes and keeps one for the NUL: a 16-byte field takes 15. Eight
    // Chinese characters need 16 bytes in GBK and are refused. The test precedes any write, which
    // is what leaves a refused field untouched.
    if (!field || encoded.size() >= n)
        return false;
    std::memcpy(field, encoded.constData(), std::size_t(encoded.size()));
    // Fills only the gap before the final byte: "Rock" in a 16-byte field is followed by 11 fill
    // bytes and the NUL. The count is 0 when the text takes all n - 1 bytes.
    std::memset(field + encoded.size(), padBlanks ? ' ' : 0, std::size_t(n - 1 - encoded.size()));
    field[n - 1] = 0;
    return true;
}

} // namespace

bool TryStringToField(BYTE* field, int n, const QString& text)
{
    return FillField(field, n, text, false);
}

bool StringToFieldPadded(BYTE* field, int n, const QString& text, bool padBlanks)
{
    if (FillField(field, n, text, padBlanks))
        return true;
    // Reached for a null field as well as for text that is too long; the caller sees false in both
    // cases.
    qx::DoMessageBox(g_bChinese ? QStringLiteral("字符长度错误!") : QStringLiteral("Char len error!"), MB_OK,
                     g_bChinese ? -2 : -3);
    return false;
}

bool StringToField(BYTE* field, int n, const QString& text)
{
    return StringToFieldPadded(field, n, text, false);
}

bool StringToField2(BYTE* field, const QString& text, int n)
{
    return StringToField(field, n, text);
}

bool IsBlankString(const QString& text, int /*length*/)
{
    return text.trimmed().isEmpty();
}

bool IsPresetNameTaken(int skip, const BYTE* name, int /*flag*/, int length)
{
    if (!name)
        return false;
    // At most the size of a name field is compared, and `name` must have that many readable bytes.
    // A length of 0 or less compares nothing, which counts as equal.
    const auto bytes = std::size_t(std::clamp(length, 0, PresetImage::kNameSize));
    for (int j = 0; j < kStoredPresetCount; ++j) {
        // `skip` is an array index, so stored preset 1 is 0, and -1 skips none. The bytes are
        // compared raw: case matters, and the same text padded with blanks and with zeros does not
        // match.
        if (j != skip && std::memcmp(name, g_StoredPresets[j].Name().data(), bytes) == 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Compressor ratio and delay steps

int SnapRatioIndex(int i)
{
    // Steps up to 11 (ratio 2.0) pass unchanged, as do those already on .0 or .5, such as 16 (2.5)
    // and 21 (3.0). Others move to the .5 step of their block of ten: 13 becomes 16. The cap of
    // 191 is ratio 20.0.
    if (i > 11 && (i - 1) % 10 != 0 && (i - 1) % 10 != 5)
        i = (i / 10) * 10 + 6;
    return std::min(i, 191);
}

int SnapRatioIndex2(int i)
{
    return SnapRatioIndex(i);
}

namespace {

constexpr double kSoundSpeed = 331 + 0.6 * (75 - 50);          // m/s
constexpr double kSoundSpeedAtEnd = 331.4 + 0.6 * (75 - 50);   // m/s, inches at 20 ms
constexpr double kInchesPerMetre = 39.3696;

// A distance as "%0.0f" shows it and reads back.
int ShownWhole(double value)
{
    // Uses the current rounding mode, by default halves to even, which is how printf rounds as
    // well.
    return static_cast<int>(std::nearbyint(value));
}

struct Walk {
    int index;     // where the walk stopped
    int shown;     // the shown value there
};

// Steps from `index` until the shown value moves by a whole unit in the
// direction of `step`. A walk that runs to or past either end stops at that
// end, so a step always moves the shown value unless it starts at the end.
Walk WalkDelay(int index, int step, int (*shown)(int))
{
    // Several indexes can show the same whole number, so the walk compares with the starting
    // value. In centimetres, indexes 1, 2 and 3 show 1, 1 and 2, so a step up from 1 stops at 3.
    const int cur = shown(index);
    int p = std::clamp(index + step, 0, kMaxDelayIndex);
    for (;;) {
        const int s = shown(p);
        if (step > 0 ? s - cur >= 1 : s - cur <= -1)
            return {p, s};
        p += step;
        if (p >= kMaxDelayIndex)
            return {kMaxDelayIndex, shown(kMaxDelayIndex)};
        if (p < 0)
            return {0, shown(0)};
    }
}

bool AtEnd(int index, int step)
{
    // Rejecting step 0 is essential: WalkDelay would otherwise test the same index for ever.
    return step == 0 || (step > 0 && index >= kMaxDelayIndex) || (step < 0 && index <= 0);
}

} // namespace

int DelayShownCm(int index)
{
    return ShownWhole(kSoundSpeed / 1000 * DelayIndexToMs(index) * 100);
}

int DelayShownInch(int index)
{
    // The end index uses the slightly higher speed and shows 273 inches; the ordinary speed would
    // give 272.44 and show 272.
    const double v = index == kMaxDelayIndex ? kSoundSpeedAtEnd : kSoundSpeed;
    return ShownWhole(v / 1000 * DelayIndexToMs(index) * 3.2808 * 12);
}

int DelayToCm(int index, int step)
{
    index = std::clamp(index, 0, kMaxDelayIndex);
    if (AtEnd(index, step))
        return index;
    return WalkDelay(index, step, DelayShownCm).index;
}

int DelayToInch(int index, int step)
{
    index = std::clamp(index, 0, kMaxDelayIndex);
    if (AtEnd(index, step))
        return index;
    const Walk walk = WalkDelay(index, step, DelayShownInch);
    // Returned as they are, because converting back from the shown inches could move the index off
    // the end.
    if (walk.index <= 0 || walk.index >= kMaxDelayIndex) // an end stays
        return walk.index;
    // Land on the index that matches the shown whole inches.
    const double ms = 1000.0 * (walk.shown / kInchesPerMetre) / kSoundSpeedAtEnd;
    if (ms >= 20.0)
        return kMaxDelayIndex;
    // Converts the whole inches to the nearest step, which can differ from where the walk stopped.
    // Up from index 0, the walk stops at index 2 showing 1 inch; 1 inch is 0.0733 ms or 3.52
    // steps, so the result is 4, which also shows 1.
    return std::clamp(static_cast<int>(ms / g_dDelayStepMs + 0.5), 0, kMaxDelayIndex);
}

double DelayIndexToMs(int index)
{
    return index == kMaxDelayIndex ? 20.0 : index * g_dDelayStepMs;
}

double RoundDecimals(double x, int n)
{
    double scaled = x;
    // Runs n + 1 times, keeping one digit beyond the wanted decimals to decide the rounding. For x
    // = 1.25 and n = 1 the scaled value is 125, its last digit 5 lifts it to 130, and dividing
    // back gives 1.3.
    for (int i = 0; i <= n; ++i)
        scaled *= 10.0;
    // The upper bound also keeps the cast to long long within range.
    if (!(scaled >= 0.0 && scaled < 1e18)) // negative, huge or NaN: nothing to round
        return x;
    const long long k = static_cast<long long>(scaled);
    const long long digit = k % 10;
    double result = double(digit < 5 ? k - digit : k - digit + 10);
    for (int i = 0; i <= n; ++i)
        result /= 10.0;
    return result;
}

QString FormatDelayMs(int index)
{
    // The text uses its own two-part scale, not DelayIndexToMs: 0.021 ms per index up to 476,
    // which prints 9.996ms, then 1 ms per index, so 477 prints 11.0ms.
    const double ms = index <= 476 ? index * 0.021 : index - 466.0;
    return ms < 10.0 ? qx::Format("%0.3fms", ms) : qx::Format("%0.1fms", ms);
}
