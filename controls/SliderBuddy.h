#pragma once
// The slider's buddy: the numeric edit that shows the slider's value. The
// slider gives it the highlighted look while the slider has the focus. A
// buddy must be a QObject (the slider drops it when it is destroyed).
class ISliderBuddy {
public:
    virtual void SetHighlight(bool on) = 0;

protected:
    virtual ~ISliderBuddy() = default;
};
