#pragma once
// What the output page asks of the main view, and nothing else: the page
// reaches the view only through this seam (set with OutputPage::SetHost).
// The view's OutputPageCommands hands each call to the link's sender, the
// channel commands or the strip bar; tests install a recorder. Calls come on
// the user-interface thread; a page without a host does nothing where it
// would call one.
class IOutputPageHost {
public:
    virtual ~IOutputPageHost() = default;

    // Sends output n whole while a link is open (muted around the block).
    virtual void SendOutputChannel(int n) = 0;
    // Resets the bands of the current output and of its group to their
    // ISO frequencies, sends those outputs whole while a link is open, and
    // then has the page reload its bands.
    virtual void SendSelectedOutput() = 0;
    // Shows output n's channel strip selected or not.
    virtual void SetStripSelected(int n, bool on) = 0;
    // The output map is unlocked: the strips' groups, LINK buttons and
    // titles are rebuilt from the current image.
    virtual void RefreshGroups() = 0;
};
