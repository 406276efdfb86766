#pragma once
// The fader linked to an equaliser band: the band tells it each new frequency
// and, after a drag on the response graph, the new gain code. The slider of
// the control library implements this interface.
//
// The band does not own its fader. The link never dangles: a fader that goes
// away unlinks itself from every band that still holds it, and a band that
// goes away or is relinked removes itself from its fader. Faders are called on
// the UI thread only, and never while the model lock is held.
#include <vector>

class CFilter;

class ILinkedFader
{
public:
    virtual void SetPosFromFreq(int hz) = 0;
    virtual void SetPos(int pos) = 0;

    virtual ~ILinkedFader();

protected:
    ILinkedFader() = default;
    // A copy starts without links; the bands stay with the original.
    ILinkedFader(const ILinkedFader&) {}
    ILinkedFader& operator=(const ILinkedFader&) { return *this; }

private:
    friend class CFilter;
    std::vector<CFilter*> m_linkedBands;
};
