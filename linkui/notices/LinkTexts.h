#pragma once
// The words the link's presenter says for the link: its connection failures,
// its state on the status line and the WiFi module's reset (the Chinese or
// the English one by Chinese(), through LangText).
#include <QString>

extern const QString g_strUsbFailCn, g_strUsbFailEn;
extern const QString g_strWifiFailCn, g_strWifiFailEn;
extern const QString g_strNotConnectedCn, g_strNotConnectedEn;
extern const QString g_strConnectedCn, g_strConnectedEn;
extern const QString g_strWifiResetOkCn, g_strWifiResetOkEn;
extern const QString g_strWifiResetFailCn, g_strWifiResetFailEn;
