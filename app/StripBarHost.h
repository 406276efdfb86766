#pragma once
// What the strip bar asks of the view it sits in, and nothing else: the two
// pages above the strips (the output page, through whose setters every strip
// edit goes and which shows a selected output; the mixer page, whose mix
// strips remember the levels a strip's mix switch brings back, and which
// gives way to the output page when an output is selected) and a repaint of
// the whole view. The main view implements it; tests put a recording host in
// its place. User-interface thread only.
class MixerPage;
class OutputPage;

class StripBarHost {
public:
    virtual ~StripBarHost() = default;

    virtual OutputPage* GetOutputPage() = 0;
    virtual MixerPage* GetMixerPage() = 0;
    // The view with every window inside it (strips, pages, their controls).
    virtual void RepaintView() = 0;
};
