#pragma once
// The program's copy of the device parameters: the preset images, the system
// item payloads, the output map and link tables, the input-source table, the
// constant tables every curve and value step rests on, the change mark, and
// the value conversions shared by curves, editors and packers.
//
// The globals live for the whole process. Their load state (what they hold
// before start-up) is set by ResetGlobalData(), which also runs during static
// initialisation; InitAllData() then gives them their start-up defaults.
//
// Threads: the UI thread edits these globals; the I/O thread reads the images
// and payloads and writes replies into them while it holds g_csSendQueue.
// Values that a worker thread reads without that lock are atomic.
#include "model/PresetImage.h"
#include "model/SharedGlobals.h" // g_bChinese and the shared texts, for every user of the model
#include "platform/WinTypes.h"
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <span>

class CKTV_OutData;

// ---------------------------------------------------------------------------
// Preset images

extern PresetImage g_CurPresetImage;             // the device's current preset
constexpr int kStoredPresetCount = 6;
extern PresetImage g_StoredPresets[kStoredPresetCount]; // stored presets 1..6

// The eight output records of the current image, addressed in place:
// g_OutImage[j] is record j (296 bytes from image offset 2024 + 296 j).
class OutputRecordsView {
public:
    std::span<BYTE, PresetImage::kOutputSize> operator[](int j) const;
    static constexpr int size() { return PresetImage::kOutputCount; }
};
extern const OutputRecordsView g_OutImage;

// ---------------------------------------------------------------------------
// System item payloads

// The 24 device-wide bytes: system item 2 (bytes 0..7), item 5 (8..15) and
// item 6, the stored output map (16..23).
constexpr int kSystemBytesSize = 24;
extern BYTE g_SystemBytes[kSystemBytesSize];
extern const std::span<BYTE, 8> g_bySysItem2;
extern const std::span<BYTE, 8> g_bySysItem5;
extern const std::span<BYTE, 8> g_byOutputMap; // stored role of outputs 0..7

// Byte positions in system item 2.
namespace SysItem2 {
constexpr int kInputMode = 0;   // 0..5
constexpr int kInputLayout = 1; // 0..2
constexpr int kFlags = 2;       // bits 0 and 1
constexpr int kInputPage = 3;
constexpr int kInputSource = 4; // 0..5, 255 = OFF
constexpr int kAdvanced1 = 5;
constexpr int kAdvanced2 = 6;
constexpr int kAdvanced3 = 7;
} // namespace SysItem2

// Byte positions in system item 5.
namespace SysItem5 {
constexpr int kMasterLevel = 0; // u16, little-endian
constexpr int kAdvanced1 = 2;
constexpr int kNoise = 3;
constexpr int kInputPageFlag = 4;
constexpr int kAdvanced2 = 5;
constexpr int kOutputOn = 6;    // 1 = outputs on
constexpr int kNoiseSend = 7;   // nonzero: byte 3 is sent as stored
} // namespace SysItem5

// The two flag bits of item 2 byte 2.
bool GetSysItem2Bit0();
bool GetSysItem2Bit1();
void SetSysItem2Bit0(bool on);
void SetSysItem2Bit1(bool on);

// System item 64: 4 rows of 8 signed 16-bit values, the current row (0..3),
// one spare byte.
constexpr int kSysModeBlockSize = 66;
constexpr int kSysModeRows = 4;
constexpr int kSysModeColumns = 8;
constexpr int kSysModeCurrentRow = 64;
extern BYTE g_SysModeBlock[kSysModeBlockSize];

// System item 52: the device preset to select or that was loaded (0 = current).
extern BYTE g_byPresetSelect;
extern BYTE& g_byCurrentPreset;

// ---------------------------------------------------------------------------
// Output map and speaker roles

constexpr int kOutputCount = 8;
constexpr int kRoleCount = 25; // roles 0 (none) .. 24

// Role states.
constexpr BYTE kRoleUnavailable = 1;
constexpr BYTE kRoleChosen = 2;
constexpr BYTE kRoleFree = 3;

// The 36-byte role table: state of roles 0..24 and a spare byte, the role of
// outputs 0..7, two spare bytes. It is reset as a whole.
constexpr int kRoleStateSize = 26;
constexpr int kRoleTableSize = 36;
extern BYTE g_byRoleTable[kRoleTableSize];
extern const std::span<BYTE, kRoleStateSize> g_byRoleState;
extern const std::span<BYTE, kOutputCount> g_byOutputRole;
extern BYTE g_byRoleStateSave[kRoleTableSize]; // the table as it stood at start-up

// Default roles of outputs 0..7: FL-Tweeter, FL-M && WF, FR-Tweeter, FR-M && WF,
// RL-Full, RR-Full, C-Full, Subwoofer.
constexpr BYTE kDefaultRoles[kOutputCount] = {1, 5, 7, 11, 15, 18, 21, 24};

struct RolePair {
    int nFirst;  // output
    int nSecond; // output
    int bUsed;
};
extern RolePair g_RolePairs[4];
extern RolePair g_RolePairsLR[4];

// Summary of the multi-way speaker groups (74 ints, all -1 after Reset).
struct SpeakerGroupInfo {
    struct Group {
        int nFlag;        // -1 cannot be linked, 0 can
        int nMembers[10]; // slot k = k when output k belongs to the group
    };
    struct WayGroup {
        int nFlag;
        int nWays;        // 1..4, -1 none
        int nRoles[3];
        int nMembers[10];
    };
    Group centre;
    WayGroup frontLeft;
    WayGroup frontRight;
    Group rearLeft;
    Group rearRight;
    Group subwoofer;

    void Reset();
    // Rebuilt from the eight output roles (roles above 24 are skipped); the
    // view passes the window to hide as a callback, start-up passes none.
    void Build(const std::function<void()>& hide = {});
    // Flag of a plain group from its member count: 0 for two or three
    // members, -1 otherwise.
    static void SetGroupFlag(Group& group);
    // Flag and way code of a front group; tweeter and woofer are the side's
    // roles 1 and 3 (left) or 7 and 9 (right).
    static void SetFrontWays(WayGroup& group, int tweeter, int woofer);
    void SetFrontLeftWays() { SetFrontWays(frontLeft, 1, 3); }
    void SetFrontRightWays() { SetFrontWays(frontRight, 7, 9); }
};
static_assert(sizeof(SpeakerGroupInfo) == 74 * sizeof(int));
extern SpeakerGroupInfo g_SpeakerGroups;

// 1 at start-up; the first application of the stored output map clears it and
// has the output page refresh its role buttons once.
extern int g_bMapRefreshPending;
extern int& g_bOutputMapLocked;

// All 36 bytes of the role table = free (3), the output roles too.
void ResetRoleStates();

// The output marks of the main view: an index (-1 none) and a mark per output.
struct OutputMarks {
    int index = -1;
    int mark[kOutputCount] = {};
};
extern OutputMarks g_OutputMarks;

// ---------------------------------------------------------------------------
// Output link groups

struct OutLinkTable {
    int anyLinked;                    // two outputs share a nonzero group
    int group[kOutputCount];          // group of outputs 0..7, 0 = none
    CKTV_OutData* out[kOutputCount];  // the output objects
};
extern OutLinkTable g_OutLinkTable;

// Eight 8-byte crossover records (u16 high-pass Hz, class, slope, u16 low-pass
// Hz, class, slope), one per output, for the output-map file.
extern BYTE g_CrossoverTable[kOutputCount][8];

// ---------------------------------------------------------------------------
// Input sources

class CInputSourceTable {
public:
    static constexpr int kSourceCount = 7; // sources 0..6
    static constexpr int kSourceOff = 6;
    static constexpr int kLayoutCount = 3;

    int m_nCurrent;                          // 0..6, 6 = OFF
    int m_nAvailable[kSourceCount];          // 1 = may be chosen
    int m_nLayout0[6][kSourceCount];         // rows: input modes
    int m_nLayout1[5][kSourceCount];
    int m_nLayout2[4][kSourceCount];

    // Current source OFF, the three layout tables, availability = row 0 of
    // layout 0.
    void Init();
    void InitLayout0();
    void InitLayout1();
    void InitLayout2();

    // Availability = row `mode` of layout `layout`'s table; a mode or layout
    // without a row leaves it unchanged. When the current source is then
    // unavailable it becomes OFF and the result is false.
    bool ApplyMode(int mode, int layout);

    // The source a device byte names: 0..6 as they stand, anything else
    // (255 = OFF, or out of range) is OFF.
    static int SourceFromByte(int deviceByte);
    void SetCurrentFromByte(int deviceByte) { m_nCurrent = SourceFromByte(deviceByte); }

    // Row `mode` of layout `layout`, or nullptr when there is none.
    const int* Row(int mode, int layout) const;
};
extern CInputSourceTable g_InputSources;

// ---------------------------------------------------------------------------
// Send frame build state

extern BYTE g_byDeviceAddr; // address byte of every send frame (1)
extern int g_nFrameMode;    // variant selector 1 or 2

// Header bytes 0..13 of the frame being built, followed by its payload. The
// largest payload built is a whole output record.
constexpr int kSendHeaderSize = 14;
constexpr int kMaxSendPayload = PresetImage::kOutputSize;
extern BYTE g_bySendHeader[kSendHeaderSize + kMaxSendPayload];

// ---------------------------------------------------------------------------
// Constant tables

constexpr int kFreqTableSize = 241;
constexpr int kQTableSize = 296;
// Curve frequencies, 19.7 .. 20000 Hz in 1/24-octave steps.
extern const std::array<double, kFreqTableSize> g_dFreqTable;
// Q of bandwidth step i (0.05 + 0.01 i octaves), three decimals.
extern const std::array<double, kQTableSize> g_dQTable;

inline constexpr int g_nIsoFreqs[31] = {20,   25,   32,   40,   50,   63,    80,    100,
                                        125,  160,  200,  250,  315,  400,   500,   630,
                                        800,  1000, 1250, 1600, 2000, 2500,  3150,  4000,
                                        5000, 6300, 8000, 10000, 12500, 16000, 20000};
inline constexpr int g_nFreq15[15] = {20,   32,   53,   87,   143,  235,   386,  632,
                                      1035, 1696, 2778, 4551, 7455, 12210, 20000};
inline constexpr int g_nEffectFreqs[3] = {100, 1000, 10000};
inline constexpr double g_dDelayStepMs = 1.0 / 48.0; // one sample at 48 kHz

constexpr int kMaxDelayIndex = 960; // 20 ms

// ---------------------------------------------------------------------------
// Texts, change mark, link states

extern QString g_strCustomName; // "Custom": the name of a preset that differs from the stored ones
extern QString& g_strDefaultPresetName;
extern QString g_strSentName;   // the last custom name written to the device
// The current preset's name as the main view shows it (may hold characters
// the device's 8-bit name field cannot).
extern QString g_strPresetDisplayName;
extern QString g_strSerialPort; // "NULL"

// The value every setter writes into a change flag: 1 while an identified
// link is up, 0 otherwise.
extern std::atomic<int> g_nChangeMark;

// System items 5 and 2 wait to be sent by the change scheduler.
extern std::atomic<int> g_bSysItem5Pending;
extern std::atomic<int> g_bSysItem2Pending;

// Element 0 of g_nNetLinkState is the network-connected flag.
extern std::atomic<int> g_nUsbLinkState[3];
extern std::atomic<int> g_nNetLinkState[3];

// Header fields parsed from a firmware update file.
struct UpdateFileInfo {
    DWORD dwFileSize;
    DWORD dwDspSize;
    DWORD dwMcuSize;
    BYTE byVersion[11]; // version tag
};
extern UpdateFileInfo g_UpdateFileInfo;

// ---------------------------------------------------------------------------
// View state and state-read bookkeeping set at start-up

extern int g_nCurPage;     // 1 = the output page
extern int g_nCurOutput;   // 0..7
extern int g_nInputMode;   // 0..5
extern int g_nInputLayout; // 0..2
extern int g_nPollValues[16];  // data bytes of the last status reply
extern int g_nSysReadItems[6]; // system items read when a link opens
extern int g_bShowCurve[kOutputCount]; // the response graph also draws output i
extern int (&g_bCurveShown)[kOutputCount];

// ---------------------------------------------------------------------------
// Lifecycle

// Start-up defaults of every parameter and the fixed send-frame header.
void InitAllData();
// Every global of the model back to its load state (zero images and tables,
// default texts). Fonts and the dialog brush are left as they are.
void ResetGlobalData();
void ClearLinkStates();
void ClearUsbLinkState();
void ClearNetLinkState();
void ClearUpdateFileInfo();

// ---------------------------------------------------------------------------
// Value conversions (a curve area is w x h pixels: three decades 20..20000 Hz
// over w / 3 pixels each, +12 dB at the top to -12 dB at the bottom)

int DbToY(double dB, int h);
double DbToYf(double dB, int h);
double YToDb(int y, int h);
int FreqToX(double hz, int w);
double FreqToXf(double hz, int w);
int XToFreq(int x, int w);
int FreqToIndex(double hz);
int QToIndex(double q);
double QTableValue(int index); // g_dQTable[index], index 1..294

// Fixed-length 8-bit text fields (GBK; lengths count bytes).
QString FieldToString(const BYTE* field, int n);     // from the first n-1 bytes
QString FieldToStringFull(const BYTE* field, int n); // from all n bytes
// Fills the field with the text and zero bytes when it has fewer than n bytes;
// otherwise leaves the field unchanged, reports "Char len error!" and returns
// false.
bool StringToField(BYTE* field, int n, const QString& text);
bool StringToField2(BYTE* field, const QString& text, int n);
// The same, with the rest of the field (before the final NUL) filled with
// blanks when padBlanks is set, else zeros.
bool StringToFieldPadded(BYTE* field, int n, const QString& text, bool padBlanks);
// The same without any report: for packers, which may run on the I/O thread.
// Returns whether the text fitted; when it did not, the field is unchanged.
bool TryStringToField(BYTE* field, int n, const QString& text);
bool IsBlankString(const QString& text, int length = 0);
// True when the first `length` bytes of name equal those of a stored preset's
// name other than entry `skip`. Callers pass flag 1.
bool IsPresetNameTaken(int skip, const BYTE* name, int flag, int length);

// Compressor-ratio step (ratio (i + 9) / 10) snapped to a .0 or .5 ratio
// above 2.0, at most 191.
int SnapRatioIndex(int i);
int SnapRatioIndex2(int i);

// Delay index 0..960 moved by `step` (+1 or -1) until its distance shown in
// whole centimetres / inches changes.
int DelayToCm(int index, int step);
int DelayToInch(int index, int step);
// The distance of a delay index as shown, in whole centimetres / inches.
int DelayShownCm(int index);
int DelayShownInch(int index);
// "%0.3fms" below 10 ms, "%0.1fms" from 10 ms.
QString FormatDelayMs(int index);
// A delay index in milliseconds: index / 48, and exactly 20 at index 960.
double DelayIndexToMs(int index);
// x (not negative) rounded half-up to n decimals, as the delay texts show it.
double RoundDecimals(double x, int n);
