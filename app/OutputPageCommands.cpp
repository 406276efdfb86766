// The output page's host side.
#include "app/OutputPageCommands.h"

#include "app/ChannelCommands.h"
#include "app/StripBar.h"
#include "editors/OutputPage.h"
#include "link/LinkSender.h"

// Construction only binds the references and calls nothing on them.
OutputPageCommands::OutputPageCommands(LinkSender& sender, ChannelCommands& channels, StripBar& strips,
                                       OutputPage& page)
    : m_sender(sender), m_channels(channels), m_strips(strips), m_page(page)
{
}

void OutputPageCommands::SendOutputChannel(int output)
{
    m_sender.SendOutputChannel(output, 0);
}

void OutputPageCommands::SendSelectedOutput()
{
    // The reset must come first: the page then reloads its bands with the reset already done,
    // where the reverse order could leave it showing the values from before.
    m_channels.ResetOutputGroupFreqs();
    m_page.RefreshBands();
}

void OutputPageCommands::SetStripSelected(int output, bool selected)
{
    m_strips.SetStripSelected(output, selected);
}

void OutputPageCommands::RefreshGroups()
{
    m_strips.RefreshGroups();
}
