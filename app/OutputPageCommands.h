#pragma once
// The output page's host side (IOutputPageHost): an output sent whole goes to
// the link's sender, the band reset of the current output's group to the
// channel commands (after which the page reloads its bands), and a strip's
// selection and the groups' rebuild to the strip bar.
//
// The view makes one with the page and sets it as the page's host; it asks
// nothing of the view. User-interface thread only.
#include "editors/OutputPageHost.h"

class ChannelCommands;
class LinkSender;
class OutputPage;
class StripBar;

class OutputPageCommands : public IOutputPageHost {
public:
    // All four outlive the commands.
    OutputPageCommands(LinkSender& sender, ChannelCommands& channels, StripBar& strips, OutputPage& page);
    OutputPageCommands(const OutputPageCommands&) = delete;
    OutputPageCommands& operator=(const OutputPageCommands&) = delete;

    void SendOutputChannel(int output) override;
    // The current output's group reset (the channel commands), then the
    // page's bands.
    void SendSelectedOutput() override;
    void SetStripSelected(int output, bool selected) override;
    void RefreshGroups() override;

private:
    LinkSender& m_sender;
    ChannelCommands& m_channels;
    StripBar& m_strips;
    OutputPage& m_page;
};
