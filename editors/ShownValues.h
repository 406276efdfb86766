#pragma once
// What the output page last put into each companion spin and fader, by
// control id. Every value the page shows goes through Show, which clamps it
// silently to the control's range and records it; a handler counts a value
// as changed only when what it reads differs from that record (Take). So a
// value the page could only show clamped (a gain of +15 dB from the device)
// is never written back by a mere click, and a refresh never raises the
// spin's range box.
//
// One record serves the band editor and the crossover editor. User-interface
// thread only.
#include <unordered_map>

class BitmapSlider;
class NumSpin;

class ShownValues {
public:
    // The value shown, clamped to the spin's range.
    int Show(NumSpin& spin, int value);
    // The value shown, clamped to minimum..minimum + the fader's travel.
    int Show(BitmapSlider& fader, int value, int minimum);
    // Reads the control's value; true when it differs from what it showed
    // before, which it then records.
    bool Take(NumSpin& spin, int& value);
    bool Take(BitmapSlider& fader, int& value);
    // The value recorded for a control id, or -1.
    int Of(int id) const;

private:
    bool Record(int id, int value);

    std::unordered_map<int, int> m_shown; // control id -> shown value
};
