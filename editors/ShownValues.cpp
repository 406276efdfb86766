/*
 * Remembers by control id what each spin or fader last showed. Show writes the record and the
 * control together; Take reads the control and lets Record compare and overwrite, so a second Take
 * of an unmoved control returns false.
 */
#include "editors/ShownValues.h"

#include "controls/BitmapSlider.h"
#include "controls/NumSpin.h"

#include <algorithm>

int ShownValues::Show(NumSpin& spin, int value)
{
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    value = std::clamp(value, lower, upper);
    m_shown[spin.GetDlgCtrlID()] = value;
    spin.SetPos(value);
    return value;
}

int ShownValues::Show(BitmapSlider& fader, int value, int minimum)
{
    // With minimum -60 and a travel of 72 the limits are -60 and 12, so 15 shows as 12.
    value = std::clamp(value, minimum, minimum + fader.GetRangeMax());
    m_shown[fader.GetDlgCtrlID()] = value;
    fader.SetPos(value);
    return value;
}

bool ShownValues::Take(NumSpin& spin, int& value)
{
    value = spin.GetPos();
    return Record(spin.GetDlgCtrlID(), value);
}

bool ShownValues::Take(BitmapSlider& fader, int& value)
{
    value = fader.GetPos();
    return Record(fader.GetDlgCtrlID(), value);
}

bool ShownValues::Record(int id, int value)
{
    int& shown = m_shown[id];
    const bool changed = value != shown;
    shown = value;
    return changed;
}

int ShownValues::Of(int id) const
{
    const auto it = m_shown.find(id);
    return it != m_shown.end() ? it->second : -1;
}
