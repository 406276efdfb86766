// The change scheduler: DeviceData::NextChangedPacket, asked by the I/O thread
// (holding g_csSendQueue) whenever the pending queue is empty. One changed
// block per call, in a fixed order: system items 5 and 2, the preset name,
// the device name, the six music inputs, the eight outputs; the status poll
// when nothing is pending. The effect and the microphone are not in the
// order: their editors send them whole.
#include "model/DeviceData.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/TextFields.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "platform/Wnd.h"

#include <QLoggingCategory>
#include <cstring>

Q_LOGGING_CATEGORY(lcScheduler, "quorix.link.scheduler", QtWarningMsg)

namespace {

constexpr int kSentBands = 31; // bands 0..30 go out one by one

// Any of bands 0..30 pending: the first one (nullptr when none).
template <typename Channel>
Filter* FirstPendingBand(const Channel& channel, int& position)
{
    for (position = 0; position < kSentBands; ++position) {
        Filter* band = channel.GetBand(position);
        if (band && band->GetChanged())
            return band;
    }
    return nullptr;
}

// Steps the band's sent frequency one octave toward its frequency (its flag
// clears once they are equal) and packs it.
template <typename Channel>
std::unique_ptr<SendData> SendBand(Channel& channel, Filter& band, int position)
{
    band.StepSendFreq(0);
    return channel.BuildBandPacket(position, band.GetBandIndex());
}

std::unique_ptr<SendData> NextInputPacket(MusicInput& in)
{
    ModelLock lock;
    if (in.GetMainChanged()) {
        in.SetMainChanged(0);
        g_bChangeSent = 1;
        return in.PackMain(1);
    }
    if (in.GetNoiseGateChanged()) {
        in.SetNoiseGateChanged(0);
        g_bChangeSent = 1;
        return in.PackNoiseGate(1);
    }
    int position = 0;
    if (Filter* band = FirstPendingBand(in, position)) {
        g_bChangeSent = 1;
        return SendBand(in, *band, position);
    }
    return nullptr;
}

std::unique_ptr<SendData> NextOutputPacket(OutputChannel& out)
{
    ModelLock lock;
    // The crossover is looked at without stepping it: TakeCrossoverChanged
    // steps, so it runs only when the crossover is the block sent.
    const bool crossover = out.GetHPF()->GetChanged() || out.GetLPF()->GetChanged();
    int position = 0;
    Filter* band = FirstPendingBand(out, position);
    if (!out.GetNameChanged() && !out.GetMainChanged() && !crossover && !out.GetCompChanged()
        && !out.GetLimiterChanged() && !out.GetMixChanged() && !band)
        return nullptr;

    g_bChangeSent = 1;
    if (out.GetNameChanged()) {
        out.SetNameChanged(0);
        return out.PackName();
    }
    if (out.GetMainChanged()) {
        out.SetMainChanged(0);
        return out.PackMain(1);
    }
    if (crossover) {
        out.TakeCrossoverChanged();
        return out.PackCrossover(1);
    }
    if (out.GetCompChanged()) {
        out.SetCompChanged(0);
        return out.PackComp(1);
    }
    if (out.GetLimiterChanged()) {
        out.SetLimiterChanged(0);
        return out.PackLimiter(1);
    }
    if (out.GetMixChanged()) {
        out.SetMixChanged(0);
        return out.PackMix(1);
    }
    return SendBand(out, *band, position);
}

// The device-name step, while a channel block was sent since the last whole
// read: the current image's name becomes the container's device name; the
// custom name is written into the image and sent when the image differs from
// it, or once more after a change of the custom name; a loaded device preset
// has its name sent (the view's notice then raises the preset-name step,
// which clears the selection). Nothing to send: nullptr.
std::unique_ptr<SendData> NextNamePacket(DeviceData& data)
{
    std::unique_ptr<SendData> packet;
    {
        ModelLock lock;
        BYTE* field = g_CurPresetImage.bytes + PresetImage::kNameOffset;
        data.SetDeviceName(FieldToString(field, PresetImage::kNameSize));

        // The custom name as the field holds it, compared byte for byte, so
        // that a name whose text does not survive the field still converges.
        BYTE custom[PresetImage::kNameSize] = {};
        const bool fits = TryStringToField(custom, PresetImage::kNameSize, g_strCustomName);
        if (!fits) {
            static QString s_refused; // logged once per name
            if (s_refused != g_strCustomName) {
                s_refused = g_strCustomName;
                qCWarning(lcScheduler) << "custom preset name does not fit the device's name field:" << g_strCustomName;
            }
        }
        if (fits && std::memcmp(custom, field, sizeof custom) != 0) {
            std::memcpy(field, custom, sizeof custom);
        } else if (g_byPresetSelect != 0) {
            // the loaded preset's name goes out as it stands
        } else if (fits && g_strSentName != g_strCustomName) {
            g_strSentName = g_strCustomName;
            std::memcpy(field, custom, sizeof custom);
        } else {
            return nullptr;
        }
        packet = BuildSystemWrite(SendFrame::kNameItem, 0);
    }
    qx::PostMessage(NotifyWindow(), WM_DEVICE_NAME_CHANGED, 0, 0);
    return packet;
}

} // namespace

std::unique_ptr<SendData> DeviceData::NextChangedPacket()
{
    if (g_bSysItem5Pending.exchange(0))
        return BuildSystemWrite(SendFrame::kSysItem5, 0);
    if (g_bSysItem2Pending.exchange(0))
        return BuildSystemWrite(SendFrame::kSysItem2, 0);
    if (g_bPresetNamePending.exchange(0)) {
        ModelLock lock;
        g_byPresetSelect = 0;
        return BuildSystemWrite(SendFrame::kNameItem, 0);
    }
    if (g_bChangeSent) {
        if (auto packet = NextNamePacket(*this))
            return packet;
    }
    for (int i = 0; i < m_musicArray.GetSize(); ++i) {
        if (auto packet = NextInputPacket(*GetMusic(i)))
            return packet;
    }
    for (int j = 0; j < m_outputArray.GetSize(); ++j) {
        if (auto packet = NextOutputPacket(*GetOutput(j)))
            return packet;
    }
    return BuildItemWrite(SendFrame::kClassStatusPoll, 0, 0);
}
