/*
 * Fills one availability row per input mode for three layouts and checks the current source
 * against the row in force. Init has to run before Row or ApplyMode gives useful answers: until
 * then the global object is all zeros, so source 0 is current and no source is available.
 */
#include "model/InputSources.h"

#include "model/state/ModelState.h"

#include <cstring>

// Given its load state by ResetGlobalData() (model/ModelLifecycle.h), not by
// an initialiser.
InputSourceTable g_InputSources;

const InputSourceTable& InputSources()
{
    return g_InputSources;
}

void InputSourceTable::InitLayout0()
{
    static constexpr int kRows[6][kSourceCount] = {
        {0, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1, 1},
        {1, 1, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 1}};
    std::memcpy(m_nLayout0, kRows, sizeof kRows);
}

void InputSourceTable::InitLayout1()
{
    static constexpr int kRows[5][kSourceCount] = {
        {0, 1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 0, 1},
        {1, 0, 0, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 0, 1}};
    std::memcpy(m_nLayout1, kRows, sizeof kRows);
}

void InputSourceTable::InitLayout2()
{
    static constexpr int kRows[4][kSourceCount] = {
        {0, 1, 1, 1, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}};
    std::memcpy(m_nLayout2, kRows, sizeof kRows);
}

void InputSourceTable::Init()
{
    m_nCurrent = kSourceOff;
    InitLayout0();
    InitLayout1();
    InitLayout2();
    // Copies from the table that InitLayout0 has just filled, so it has to follow that call.
    std::memcpy(m_nAvailable, m_nLayout0[0], sizeof m_nAvailable);
}

const int* InputSourceTable::Row(int mode, int layout) const
{
    switch (layout) {
    case 0: return mode >= 0 && mode < 6 ? m_nLayout0[mode] : nullptr;
    case 1: return mode >= 0 && mode < 5 ? m_nLayout1[mode] : nullptr;
    case 2: return mode >= 0 && mode < 4 ? m_nLayout2[mode] : nullptr;
    default: return nullptr;
    }
}

int InputSourceTable::SourceFromByte(int deviceByte)
{
    return deviceByte >= 0 && deviceByte < kSourceCount ? deviceByte : kSourceOff;
}

// The current source is clamped before it serves as an index. With layout 0, mode 1 and source 1
// current, the row 1,0,1,1,0,0,1 has 0 in column 1, so the source becomes 6 and the result is
// false. OFF itself cannot fail, as column 6 is 1 in every row.
bool InputSourceTable::ApplyMode(int mode, int layout)
{
    if (const int* row = Row(mode, layout))
        std::memcpy(m_nAvailable, row, sizeof m_nAvailable);
    m_nCurrent = SourceFromByte(m_nCurrent);
    if (!m_nAvailable[m_nCurrent]) {
        m_nCurrent = kSourceOff;
        return false;
    }
    return true;
}
