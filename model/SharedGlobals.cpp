#include "model/SharedGlobals.h"

#include "platform/Display.h"
#include "platform/NetGuard.h"
#include "platform/Resources.h"
#include "platform/Sync.h"
#include "platform/Text.h"

#include <QLocale>
#include <algorithm>
#include <cstring>
#include <mutex>

// ---------------------------------------------------------------------------
// Definitions. Mutable globals get their load state from ResetSharedGlobals()
// below, not from initialisers.

std::atomic<int> g_bChinese;
unsigned g_lcidSystem;

qx::Font g_fontArial16;
qx::Font g_fontArial108;
qx::Font g_fontArial14;
qx::Font g_fontArial12;
qx::Font g_fontSong12;
qx::Font g_fontList14;
qx::Font g_fontHeavy16;
qx::Font& g_fontTextCn = g_fontSong12;
qx::Font& g_fontTextEn = g_fontList14;
qx::Font& g_fontArial16Heavy = g_fontHeavy16;
std::optional<QBrush> g_brDialog;

const QString g_strAppTitle = QStringLiteral("Quorix");
const QString g_strWifiLabel = QStringLiteral("WIFI");
const QString g_strSoftwareVersionCn = QStringLiteral("软件版本 PPQZ-VI1.01");
const QString g_strSoftwareVersionEn = QStringLiteral("Software version PPQZ-VI1.01");
const QString g_strPresetExt = QStringLiteral("qzas");
const QString g_strAllPresetsExt = QStringLiteral("qzaa");
const QString g_strMapExt = QStringLiteral("qzac");
const QString g_strBinExt = QStringLiteral("bin");
const QString g_strPresetFilter = QStringLiteral(".qzas|*.qzas||");
const QString g_strAllPresetsFilter = QStringLiteral(".qzaa|*.qzaa||");
const QString g_strMapFilter = QStringLiteral(".qzac|*.qzac||");
const QString g_strBinFilter = QStringLiteral(".bin|*.bin||");
const QString g_strUsbFailCn = QStringLiteral("连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!");
const QString g_strUsbFailEn = QStringLiteral("Connection failure!");
const QString g_strWifiFailCn = QStringLiteral("连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!");
const QString g_strWifiFailEn = QStringLiteral("Connection failure!");
const QString g_strRestoreEqCn = QStringLiteral("是否恢复所有均衡?");
const QString g_strRestoreEqEn = QStringLiteral("Whether Restore All EQ?");
const QString g_strBypassEqCn = QStringLiteral("是否直通所有均衡?");
const QString g_strBypassEqEn = QStringLiteral("Whether ByPass All EQ?");
const QString g_strResetEqCn = QStringLiteral("是否重置所有均衡?");
const QString g_strResetEqEn = QStringLiteral("Whether the reset All EQ?");
const QString g_strPeqToGeqCn = QStringLiteral("是否把参量均衡模式转换为图示均衡模式?");
const QString g_strPeqToGeqEn = QStringLiteral("Whether the PEQ Mode convert to GEQ Mode?");
const QString g_strGeqToPeqCn = QStringLiteral("是否把图示均衡模式转换为参量均衡模式?");
const QString g_strGeqToPeqEn = QStringLiteral("Whether the GEQ Mode convert to PEQ Mode?");
const QString g_strNotConnectedCn = QStringLiteral("未连接设备");
const QString g_strNotConnectedEn = QStringLiteral("Not connected devices");
const QString g_strConnectedCn = QStringLiteral("已连接设备");
const QString g_strConnectedEn = QStringLiteral("Connected device");
const QString g_strPromptCn = QStringLiteral("提示");
const QString g_strPromptEn = QStringLiteral("Prompting");
const QString g_strWarningCn = QStringLiteral("警告");
const QString g_strWarningEn = QStringLiteral("Warning");
const QString g_strWifiResetOkCn = QStringLiteral("恢复WIFI出厂设置成功");
const QString g_strWifiResetOkEn = QStringLiteral("Load WIFI factory default success");
const QString g_strWifiResetFailCn = QStringLiteral("恢复WIFI出厂设置失败");
const QString g_strWifiResetFailEn = QStringLiteral("Load WIFI factory default failure");

QString g_strLanguage;
QString g_strHidPath;
QString g_strUpdateFile;
QString& g_strUpdateFileName = g_strUpdateFile;
QString g_strAllPresetsPath;
QStringList g_arrHidPaths;
QStringList g_arrMenuPaths;
std::atomic<int> g_bSocketReplyDone;
std::atomic<int> g_bSocketFeedReplies;
int g_nInputPageFlag;
int g_nLineSetting = kRegLineSetDefault;
int g_nStripSelOutput;
int g_nStripSelRole;
std::int64_t g_liPerfFreq;
BYTE g_bySendStatus[kSendStatusSize];

namespace {

std::mutex s_endpointMutex;
DeviceEndpoint s_device;  // guarded by s_endpointMutex
DeviceEndpoint s_factory; // guarded by s_endpointMutex

DeviceEndpoint DefaultEndpoint()
{
    return {QString::fromLatin1(kDefaultDeviceIp), kDefaultDevicePort};
}

QLocale SystemLocale()
{
    return QLocale::system();
}

std::function<QLocale()> s_localeSource;

} // namespace

void ResetSharedGlobals()
{
    g_bChinese = 0;
    g_lcidSystem = 0;
    s_localeSource = SystemLocale;

    g_strLanguage.clear();
    SetFactoryEndpoint(DefaultEndpoint());
    ResetDeviceEndpoint();
    g_strHidPath.clear();
    g_strUpdateFile.clear();
    g_strAllPresetsPath.clear();
    g_arrHidPaths.clear();
    g_arrMenuPaths.clear();
    g_bSocketReplyDone = 1;
    g_bSocketFeedReplies = 1;
    g_nInputPageFlag = 1;
    g_nLineSetting = kRegLineSetDefault;
    g_nStripSelOutput = -1;
    g_nStripSelRole = -1;
    g_liPerfFreq = qx::CounterFrequency();
    ClearSendStatus();
}

namespace {
// The load state exists before anything else runs.
[[maybe_unused]] const bool s_loaded = (ResetSharedGlobals(), true);
} // namespace

// ---------------------------------------------------------------------------
// Language

unsigned LcidFromLocale(const QLocale& locale)
{
    struct Entry {
        QLocale::Language language;
        QLocale::Territory territory;
        unsigned lcid;
    };
    static constexpr Entry kTable[] = {
        {QLocale::Chinese, QLocale::China, 0x0804},         {QLocale::Chinese, QLocale::Taiwan, 0x0404},
        {QLocale::Chinese, QLocale::HongKong, 0x0C04},      {QLocale::Chinese, QLocale::Singapore, 0x1004},
        {QLocale::Chinese, QLocale::Macao, 0x1404},         {QLocale::English, QLocale::UnitedStates, 0x0409},
        {QLocale::English, QLocale::UnitedKingdom, 0x0809},
    };
    for (const Entry& e : kTable) {
        if (locale.language() == e.language && locale.territory() == e.territory)
            return e.lcid;
    }
    return 0x0409;
}

void SetLocaleSource(std::function<QLocale()> source)
{
    s_localeSource = source ? std::move(source) : std::function<QLocale()>(SystemLocale);
}

unsigned SystemLocaleId()
{
    return LcidFromLocale(s_localeSource());
}

void InitLanguageFromLocale()
{
    g_lcidSystem = SystemLocaleId();
    g_bChinese = g_lcidSystem == 0x0804 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Fonts and brush

std::array<qx::Font*, 7> SharedFontsInOrder()
{
    return {&g_fontArial16, &g_fontArial108, &g_fontArial14, &g_fontArial12,
            &g_fontSong12,  &g_fontList14,   &g_fontHeavy16};
}

void CreateSharedFonts()
{
    struct Request {
        const char* face; // UTF-8
        int height;
        int weight;
    };
    static constexpr Request kRequests[7] = {{"Arial", 16, 400}, {"Arial", 108, 400}, {"Arial", 14, 400},
                                       {"Arial", 12, 400}, {"宋体", 12, 400},   {"Arial", 14, 400},
                                       {"Arial", 16, 1200}};
    const auto fonts = SharedFontsInOrder();
    for (std::size_t i = 0; i < fonts.size(); ++i)
        fonts[i]->CreateFont(kRequests[i].height, kRequests[i].weight, QString::fromUtf8(kRequests[i].face));
}

void CreateDialogBrush()
{
    g_brDialog.emplace(qx::ToQColor(kDialogColor));
}

void ReleaseSharedObjects()
{
    for (qx::Font* font : SharedFontsInOrder())
        font->DeleteObject();
    g_brDialog.reset();
}

// ---------------------------------------------------------------------------
// Link defaults and helpers

DeviceEndpoint GetDeviceEndpoint()
{
    std::lock_guard lock(s_endpointMutex);
    return s_device;
}

void SetDeviceEndpoint(const DeviceEndpoint& endpoint)
{
    std::lock_guard lock(s_endpointMutex);
    s_device = endpoint;
}

DeviceEndpoint GetFactoryEndpoint()
{
    std::lock_guard lock(s_endpointMutex);
    return s_factory;
}

void SetFactoryEndpoint(const DeviceEndpoint& endpoint)
{
    std::lock_guard lock(s_endpointMutex);
    s_factory = endpoint;
}

void ResetDeviceEndpoint()
{
    std::lock_guard lock(s_endpointMutex);
    s_device = s_factory;
}

bool ApplyDeviceOverride()
{
    const QString value = qEnvironmentVariable("QUORIX_DEVICE");
    if (value.isEmpty())
        return true;
    const std::optional<qx::DeviceAddress> address = qx::ParseDeviceAddress(value);
    if (!address)
        return false;
    std::lock_guard lock(s_endpointMutex);
    s_factory.ip = address->host;
    if (address->port)
        s_factory.port = *address->port;
    s_device = s_factory;
    return true;
}

void ClearSendStatus()
{
    std::memset(g_bySendStatus, 0, sizeof g_bySendStatus);
}

QString DelayText(std::int64_t counterValue)
{
    return qx::Format("延时(秒)=%f ", double(counterValue) / double(g_liPerfFreq));
}

bool LoadImageFromResource(int id, const char* /*type*/, QImage& image)
{
    QImage loaded = qx::LoadPngImage(id);
    if (loaded.isNull())
        return false;
    image = std::move(loaded);
    return true;
}
