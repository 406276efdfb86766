/*
 * Tells the user which connection failed, USB or WiFi; another link type brings no notice.
 */
#include "link/LinkNotice.h"

#include "link/LinkRuntime.h"
#include "link/LinkUi.h"

void ShowConnectionFailure(LinkUi& ui, int linkType)
{
    if (linkType == kLinkUsb)
        ui.ShowNotice({LinkNotice::Kind::UsbConnectFailed});
    else if (linkType == kLinkNet)
        ui.ShowNotice({LinkNotice::Kind::WifiConnectFailed});
}
