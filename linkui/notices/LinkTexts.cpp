/*
 * Defines the link's wordings as constants with external linkage, which they get from the extern
 * declarations in the header: without this include they would be private to this file. Other
 * files' static initialisers should not read them, as the order between files is not fixed.
 */
#include "linkui/notices/LinkTexts.h"

const QString g_strUsbFailCn = QStringLiteral("连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!");
const QString g_strUsbFailEn = QStringLiteral("Connection failure!");
const QString g_strWifiFailCn = QStringLiteral("连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!");
const QString g_strWifiFailEn = QStringLiteral("Connection failure!");
const QString g_strNotConnectedCn = QStringLiteral("未连接设备");
const QString g_strNotConnectedEn = QStringLiteral("Not connected devices");
const QString g_strConnectedCn = QStringLiteral("已连接设备");
const QString g_strConnectedEn = QStringLiteral("Connected device");
const QString g_strWifiResetOkCn = QStringLiteral("恢复WIFI出厂设置成功");
const QString g_strWifiResetOkEn = QStringLiteral("Load WIFI factory default success");
const QString g_strWifiResetFailCn = QStringLiteral("恢复WIFI出厂设置失败");
const QString g_strWifiResetFailEn = QStringLiteral("Load WIFI factory default failure");
