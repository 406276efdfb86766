#pragma once
// The fader that follows an equaliser band: the band tells it each new
// frequency and, after a drag on the response graph, the new gain code. The
// slider of the control library implements this interface.
//
// The band does not own its fader, and neither ever points at one gone: a
// fader that goes away takes itself off every band it follows, and a band
// that goes away or takes another fader takes itself off the old one. Faders
// are called on the UI thread only, and never while the model lock is held.
#include <vector>

class Filter;

class IBandFollower
{
public:
    virtual void SetPosFromFreq(int hz) = 0;
    virtual void SetPos(int pos) = 0;

    virtual ~IBandFollower();

protected:
    IBandFollower() = default;
    // A copy starts following no band; the bands stay with the original.
    IBandFollower(const IBandFollower&) {}
    IBandFollower& operator=(const IBandFollower&) { return *this; }

private:
    friend class Filter;
    std::vector<Filter*> m_followedBands;
};
