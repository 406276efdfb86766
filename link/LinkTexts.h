#pragma once
// The texts the link shows or hands to the view: connection failures, the
// link's state and the WiFi module's reset (the Chinese or the English one
// by g_bChinese, through LangText).
#include <QString>

extern const QString g_strUsbFailCn, g_strUsbFailEn;
extern const QString g_strWifiFailCn, g_strWifiFailEn;
extern const QString g_strNotConnectedCn, g_strNotConnectedEn;
extern const QString g_strConnectedCn, g_strConnectedEn;
extern const QString g_strWifiResetOkCn, g_strWifiResetOkEn;
extern const QString g_strWifiResetFailCn, g_strWifiResetFailEn;
