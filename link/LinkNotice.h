#pragma once
// The link's short notices: a text in the user's language through the
// message-box service, with a mode that picks the caption and whether the box
// closes by itself.
#include "link/LinkRuntime.h"
#include "link/LinkTexts.h"
#include "model/SharedGlobals.h"
#include "platform/MsgBox.h"

#include <QString>

namespace linknotice {

constexpr int kPromptCn = -2;    // prompt caption, waits for the user
constexpr int kPromptEn = -3;
constexpr int kWarningCn = -4;   // warning caption, waits for the user
constexpr int kWarningEn = -5;
constexpr int kPromptMs = 2000;  // prompt caption, closes after 2 s
constexpr int kWarningMs = 2001; // warning caption, closes after 2 s

inline void Notice(const QString& cn, const QString& en, int mode)
{
    TimedMessageBox(nullptr, LangText(cn, en), QString(), MB_OK, g_bChinese, mode);
}

inline void ShowUsbFailure()
{
    Notice(g_strUsbFailCn, g_strUsbFailEn, kPromptMs);
}

// The failure message of a link type: USB's or the WiFi connection's
// (another type: none).
inline void ShowNotConnected(int linkType)
{
    if (linkType == kLinkUsb)
        ShowUsbFailure();
    else if (linkType == kLinkNet)
        Notice(g_strWifiFailCn, g_strWifiFailEn, kPromptMs);
}

// The same for the link type in use.
inline void ShowNotConnected()
{
    ShowNotConnected(g_nLinkType);
}

} // namespace linknotice
