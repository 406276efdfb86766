#pragma once
// The strip bar: the eight channel strips (OutputStrip) and the master-level
// strip (MasterLevelStrip) below the pages, what their reports do, and the
// strips' side of the output groups.
//
// The strips post to the view, and the view's message table hands the
// reports to the bar: an output selected, a strip's level and mix switches,
// the master level, the Mixer button, a mix strip's change and the delay
// unit. A strip's on, phase and delay go from the table straight to the
// output page's setters; the bar mirrors a change on the other strips. It is
// the editors' host (EditorHost, published in g_pEditorHost by the view):
// the strips and the output page reach the group rebuild, the group's
// synchronisation and the join's copy (the channel commands) through it.
//
// The bar asks the view only what StripBarHost names (the two pages and a
// repaint). It owns no widget itself: the strips are children of the view,
// made by Create in the place of the view's z-order where they always were,
// and the view deletes them. User-interface thread only.
#include "editors/PublishedWindows.h"

#include <QPoint>
#include <QRect>
#include <array>

class ChannelCommands;
class QWidget;
class DeviceData;
class MasterLevelStrip;
class StripBarHost;
namespace qx {
class Wnd;
}

class StripBar : public EditorHost {
public:
    static constexpr int kStripCount = 8;

    // All three outlive the bar.
    StripBar(DeviceData& data, ChannelCommands& channels, StripBarHost& host);
    StripBar(const StripBar&) = delete;
    StripBar& operator=(const StripBar&) = delete;

    // Where channel strip i sits on the view.
    static QRect StripRect(int i);

    // Makes the master-level strip at gainPlace and the eight strips at
    // their places on parent, each raised above the pages and reporting to
    // owner; the current output's strip selected; every strip showing its
    // output and the master level shown.
    void Create(QWidget* parent, qx::Wnd* owner, QPoint gainPlace);
    // The master level (a device's level outside the range corrected) and
    // every strip's fader, delay, on, phase and mix switches from the model.
    void Reload();
    // The backgrounds, the LINK buttons' colours and the texts of a language.
    void ApplyLanguage(bool chinese);

    MasterLevelStrip* GainStrip() const { return m_gainStrip; }

    // ---- The reports of the strips and pages ----
    // The output and its group selected, the output made current (and its
    // group's source when its LINK button is down), the output page shown
    // with the output's channel.
    void OnSelectOutput(int output);
    // The level through the output page's setter; a switched-off output
    // shows on, the group's other faders follow, the current output is
    // marked modified.
    void OnStripLevel(int output, int level);
    // Mix switch k of an output: the mix strip's remembered level (or 100)
    // when on, 0 when off, through the output page's setter.
    void OnStripMix(int k, int output, int on);
    // The master level stored when it differs from the model's.
    void OnGainLevel(int level);
    // The Mixer button: the mixer page in the output page's place (state 1)
    // or the other way round.
    void OnMixerToggle(int state);
    // A mix strip's row changed: the strip's switch of that row follows.
    void OnMixChanged(const int* record, int level);
    void OnDelayUnit(int unit);

    // ---- The strips' side of the output groups ----
    // Rebuilds the group table from the current image (under g_csSendQueue:
    // the frame builders read it on the I/O thread), then the strips: the
    // current output's group selected, each strip's group, the LINK buttons'
    // captions and set states; the slots booked from the current output's
    // button (BookGroupMembers); the group marks redrawn.
    void RefreshGroups() override;
    // The titles of group's strips selected when a LINK button of the group
    // is set (else cleared), and their faders at output's level.
    void SyncGroupStrips(int output, int group) override;
    void SetStripSelected(int output, bool selected);
    void SetStripGroup(int output, int group);
    void SetLevelPos(int output, int pos);

    // ---- EditorHost ----
    OutputStrip* GetStrip(int output) override;
    // The host's output page and repaint.
    OutputPage* GetOutputPage() override;
    void RepaintView() override;
    // The channel commands' copy into an output joining a group.
    void CopyOutputForGroup(int from, int to) override;

private:
    void LoadStrips();
    void SelectStripsOf(int output, BOOL selected);
    // The strip's LINK button: the caption of group (0: no group) and its
    // set state.
    void SetGroupButton(int output, int group, bool set);
    bool IsGroupButtonSet(int output);
    // Redraws the output page's group mark and the strip bar.
    void RedrawGroupMarks();

    DeviceData& m_data;
    ChannelCommands& m_channels;
    StripBarHost& m_host;
    MasterLevelStrip* m_gainStrip = nullptr;
    std::array<OutputStrip*, kStripCount> m_strips{};
};
