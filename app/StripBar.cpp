// The strip bar: the strips made and reloaded, their reports, and the
// strips' side of the output groups.
#include "app/StripBar.h"

#include "app/ChannelCommands.h"
#include "app/StripBarHost.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputPage.h"
#include "editors/OutputStrip.h"
#include "editors/ResponseGraph.h"
#include "link/PendingQueue.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/ScreenState.h"
#include "model/SystemItems.h"
#include "platform/Sync.h"
#include "res/ResourceIds.h"

namespace {

constexpr int kGainBackCn = 739, kGainBackEn = 853;
constexpr int kStripBackCn = 851, kStripBackEn = 852;

bool IsStripOutput(int i)
{
    return i >= 0 && i < kOutputCount;
}

// The group a strip shows: its output's number in the group table, 0 for
// none (or a number outside 1..kMaxGroup).
int GroupOfStrip(int output)
{
    // output indexes the table unchecked, so callers must pass a valid output number; those here
    // pass a strip index.
    const int group = OutputGroupTable().group[output];
    return group >= 1 && group <= kMaxGroup ? group : 0;
}

} // namespace

StripBar::StripBar(DeviceData& data, ChannelCommands& channels, StripBarHost& host)
    : m_data(data), m_channels(channels), m_host(host)
{
}

QRect StripBar::StripRect(int i)
{
    // Strips stand 140 apart: strip 0 starts at x 126, strip 1 at 266 and strip 7 at 1106.
    return QRect(140 * i + 126, 452, OutputStrip::kWidth, OutputStrip::kHeight);
}

// ---------------------------------------------------------------------------
// Making and reloading

void StripBar::Create(QWidget* parent, qx::Wnd* owner, QPoint gainPlace)
{
    // The master-level strip's drop list of the template is not part of the strip.
    m_gainStrip = new MasterLevelStrip(parent);
    // The strips start with the Chinese backgrounds; ApplyLanguage must run afterwards to give
    // them those of another language.
    m_gainStrip->SetBackground(kGainBackCn);
    m_gainStrip->SetOwner(owner);
    m_gainStrip->SetData(&m_data);
    m_gainStrip->SetFaderChannelBitmap(357, 357);
    m_gainStrip->SetFaderThumbBitmap(358, 282);
    m_gainStrip->SetFaderRange(kMasterLevelMin, kMasterLevelMax);
    m_gainStrip->move(gainPlace);
    m_gainStrip->show();
    m_gainStrip->raise();

    for (int i = 0; i < kStripCount; ++i) {
        auto* strip = new OutputStrip(parent);
        m_strips[std::size_t(i)] = strip;
        strip->SetBackground(IDB_STRIP_BACK_CN);
        strip->SetTitleBitmaps(StripTitleNormal(i), StripTitleHover(i), StripTitlePressed(i));
        strip->SetFaderChannelBitmap(IDB_LEVEL_CHANNEL, IDB_LEVEL_CHANNEL);
        strip->SetFaderThumbBitmap(IDB_LEVEL_THUMB, IDB_LEVEL_THUMB_ACTIVE, TRUE);
        // The strip has no name bitmap: its title carries the channel's name.
        strip->setGeometry(StripRect(i));
        strip->show();
        strip->raise();
        strip->SetIndex(i);
        strip->SetOutput(m_data.GetOutput(i));
        strip->SetOwner(owner);
        strip->SetSelected(FALSE);
        // One bit for each strip: strip 0 gets 1, strip 3 gets 8 and strip 7 gets 128.
        strip->SetGroupMask(1 << i);
    }
    // GetStrip gives null for a current output outside 0..7, and then no strip starts selected.
    if (OutputStrip* strip = GetStrip(CurrentOutput()))
        strip->SetSelected(TRUE);
    m_gainStrip->SetLevel(MasterLevel());
    LoadStrips();
}

// The controls take what they can show; a device value outside their range
// is shown at the nearest end and kept in the model as it came.
void StripBar::LoadStrips()
{
    for (int i = 0; i < kStripCount; ++i) {
        OutputStrip* strip = m_strips[std::size_t(i)];
        const OutputChannel* out = m_data.GetOutput(i);
        strip->SetLevelPos(OutputStrip::LevelFromModel(out->GetGain()));
        strip->SetDelayPos(OutputStrip::DelayFromModel(out->GetDelay()));
        strip->SetOn(out->GetOn() ? TRUE : FALSE);
        strip->SetPhase(out->GetPhase() ? TRUE : FALSE);
        // The strip counts its mix switches from 1 and the model from 0. Only the low byte of the
        // level decides: 0x0100 shows as off, 0x0001 as on.
        for (int k = 1; k <= 6; ++k)
            strip->SetMix(k, (out->GetMixLevel(k - 1) & 0xFF) != 0);
    }
}

void StripBar::Reload()
{
    // MasterLevelInRange is used here, where Create takes MasterLevel as it stands, because a
    // reload may follow a level that came from a device.
    m_gainStrip->SetLevel(MasterLevelInRange());
    LoadStrips();
}

void StripBar::ApplyLanguage(bool chinese)
{
    m_gainStrip->SetBackground(chinese ? kGainBackCn : kGainBackEn);
    for (OutputStrip* strip : m_strips) {
        strip->SetBackground(chinese ? kStripBackCn : kStripBackEn);
        // Index -1 is the picture for no group. A strip in group 3 gets index 2 as its checked
        // picture, and a strip in no group gets -1 for both.
        strip->SetLinkBitmaps(OutputStrip::GroupColourBitmap(-1, chinese));
        strip->SetGroupCheckedBitmap(OutputStrip::GroupColourBitmap(strip->GetGroup() - 1, chinese));
        strip->ApplyLanguage(chinese ? TRUE : FALSE);
    }
    m_gainStrip->ApplyLanguage();
}

// ---------------------------------------------------------------------------
// The reports of the strips and pages

void StripBar::SelectStripsOf(int output, BOOL selected)
{
    // The members index m_strips unchecked, so output must be one whose group members all have
    // strips.
    for (const int i : GroupMembers(output))
        m_strips[std::size_t(i)]->SetSelected(selected);
}

void StripBar::OnSelectOutput(int output)
{
    OutputPage* page = m_host.GetOutputPage();
    // The old selection is cleared while CurrentOutput still names the old output, and before the
    // new one is set. In the other order, a strip belonging to both selections would end up
    // cleared.
    SelectStripsOf(CurrentOutput(), FALSE);
    SetCurrentOutput(output);
    SelectStripsOf(output, TRUE);
    // output must be 0..7 here, since the array is indexed directly and not through GetStrip.
    if (m_strips[std::size_t(output)]->IsGroupDown())
        SetGroupSource(output);
    page->RefreshChannel();
    // Selecting an output while the mixer shows leaves the mixer. The button state is reset here
    // as well, so that it agrees with the page now visible.
    if (m_gainStrip->GetMixerState()) {
        m_gainStrip->SetMixerState(FALSE);
        m_host.GetMixerPage()->hide();
        page->ShowPage(SW_SHOW);
    }
    m_host.RepaintView();
}

void StripBar::OnStripLevel(int output, int level)
{
    // A level moved on a switched-off output switches it on: the strip shows it.
    if (m_host.GetOutputPage()->SetOutputLevel(output, level))
        m_strips[std::size_t(output)]->SetOn(TRUE);
    // The setter above has to run first: each other fader is set from that output's own gain in
    // the model, not from level, and so shows what is really stored there.
    for (const int i : OtherGroupMembers(output))
        SetLevelPos(i, m_data.GetOutput(i)->GetGain());
    MarkOutputModified(CurrentOutput());
}

void StripBar::OnStripMix(int k, int output, int on)
{
    MixStrip* mix = m_host.GetMixerPage()->GetStrip(output);
    int level = 0;
    // Switching on keeps a row that stands at 40 and raises one at 0 to 100, so an enabled mix is
    // not silent. Switching off gives 0.
    if (on)
        level = mix->GetLevel(k) == 0 ? 100 : mix->GetLevel(k);
    mix->SetLevel(k, level);
    OutputPage* page = m_host.GetOutputPage();
    // The level is handed over ahead of SetOutputMix, whose arguments carry just the on or off
    // state.
    page->SetPendingMixLevel(k, level);
    page->SetOutputMix(k, output, on);
}

void StripBar::OnGainLevel(int level)
{
    // A report that repeats the model's level stops here and does not reach SetMasterLevel.
    if (level != MasterLevel())
        SetMasterLevel(level);
}

void StripBar::OnMixerToggle(int state)
{
    // Only the pages change here. The button's own state is left alone, since this is the answer
    // to its report; OnSelectOutput, which leaves the mixer without a click, sets it itself.
    OutputPage* page = m_host.GetOutputPage();
    MixerPage* mixer = m_host.GetMixerPage();
    if (state) {
        page->ShowPage(SW_HIDE);
        mixer->show();
    } else {
        page->ShowPage(SW_SHOW);
        mixer->hide();
    }
    m_host.RepaintView();
}

void StripBar::OnMixChanged(const int* record, int level)
{
    if (!record)
        return;
    // record holds the output, counted from 0, and then the mix row, counted from 1. With {2, 5}
    // and level 0, switch 5 of strip 2 goes off; numbers outside the ranges are ignored.
    const int output = record[0];
    const int row = record[1];
    if (!IsStripOutput(output) || row < 1 || row > 6)
        return;
    m_strips[std::size_t(output)]->SetMix(row, level != 0);
}

void StripBar::OnDelayUnit(int unit)
{
    for (OutputStrip* strip : m_strips)
        strip->SetDelayUnit(unit);
}

// ---------------------------------------------------------------------------
// The strips' side of the output groups

void StripBar::SetStripSelected(int output, bool selected)
{
    if (OutputStrip* strip = GetStrip(output))
        strip->SetSelected(selected ? TRUE : FALSE);
}

void StripBar::SetStripGroup(int output, int group)
{
    if (OutputStrip* strip = GetStrip(output))
        strip->SetGroup(group);
}

void StripBar::SetGroupButton(int output, int group, bool set)
{
    OutputStrip* strip = GetStrip(output);
    if (!strip)
        return;
    const bool cn = Chinese();
    strip->SetLinkBitmaps(OutputStrip::GroupColourBitmap(-1, cn));
    // group is 0 for none, which gives index -1, the same picture as the unchecked one.
    strip->SetGroupCheckedBitmap(OutputStrip::GroupColourBitmap(group - 1, cn));
    strip->SetGroupDown(set ? TRUE : FALSE);
}

bool StripBar::IsGroupButtonSet(int output)
{
    const OutputStrip* strip = GetStrip(output);
    return strip && strip->IsGroupDown();
}

void StripBar::SetLevelPos(int output, int pos)
{
    // pos is a level in the model's scale; LevelFromModel turns it into a fader position, so
    // callers must not convert it first.
    if (OutputStrip* strip = GetStrip(output))
        strip->SetLevelPos(OutputStrip::LevelFromModel(pos));
}

void StripBar::RedrawGroupMarks()
{
    for (OutputStrip* strip : m_strips)
        strip->update();
    m_host.GetOutputPage()->Graph()->Refresh(-1);
}

void StripBar::RefreshGroups()
{
    {
        // The frame builders read the table on the I/O thread.
        qx::ScopedLock lock(g_csSendQueue);
        m_data.RebuildGroupTable();
    }
    // The lock covers only the rebuild and is released before the strips are touched. A current
    // output out of range is treated as output 0.
    const int current = IsStripOutput(CurrentOutput()) ? CurrentOutput() : 0;
    // Every strip is cleared before the current group is selected, so members of an earlier
    // grouping do not stay highlighted.
    for (int i = 0; i < kStripCount; ++i) {
        SetStripSelected(i, false);
        SetStripGroup(i, GroupOfStrip(i));
    }
    for (const int i : GroupMembers(current))
        SetStripSelected(i, true);
    for (int i = 0; i < kStripCount; ++i) {
        const int group = GroupOfStrip(i);
        SetGroupButton(i, group, group != 0);
    }
    // Has to follow the loop above: IsGroupButtonSet reads the button state that SetGroupButton
    // has just put there.
    BookGroupMembers(IsGroupButtonSet(current));
    RedrawGroupMarks();
}

void StripBar::SyncGroupStrips(int output, int group)
{
    if (!IsStripOutput(output) || group < 1 || group > kMaxGroup)
        return;
    // One set button is enough to select the whole group, so all strips are looked at before any
    // is changed. If group 2 holds strips 1 and 4 and only strip 4's button is down, both are
    // selected.
    bool mark = false;
    for (int i = 0; i < kStripCount; ++i)
        mark = mark || (GroupOfStrip(i) == group && IsGroupButtonSet(i));
    const int level = m_data.GetOutput(output)->GetGain();
    for (int i = 0; i < kStripCount; ++i) {
        if (GroupOfStrip(i) != group)
            continue;
        SetStripSelected(i, mark);
        // output is the source of the level, so its own fader stays where it is. The others only
        // get their faders moved; their gains in the model are not written here.
        if (i != output)
            SetLevelPos(i, level);
    }
}

// ---------------------------------------------------------------------------
// EditorHost

OutputStrip* StripBar::GetStrip(int output)
{
    // The result is null for a number out of range, and also before Create has made the strips, so
    // callers test it.
    return output >= 0 && output < kStripCount ? m_strips[std::size_t(output)] : nullptr;
}

OutputPage* StripBar::GetOutputPage()
{
    return m_host.GetOutputPage();
}

void StripBar::RepaintView()
{
    m_host.RepaintView();
}

void StripBar::CopyOutputForGroup(int from, int to)
{
    m_channels.CopyOutputForGroup(from, to);
}
