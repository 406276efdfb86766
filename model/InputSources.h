#pragma once
// The input-source table: which of the sources 0..6 (6 = OFF) the device may
// play in each input mode of the three input layouts, and the current source.
//
// g_InputSources is given its load state and start-up defaults by
// model/ModelLifecycle.h. User-interface thread.

class InputSourceTable {
public:
    static constexpr int kSourceCount = 7; // sources 0..6
    static constexpr int kSourceOff = 6;
    static constexpr int kLayoutCount = 3;

    int m_nCurrent;                          // 0..6, 6 = OFF
    int m_nAvailable[kSourceCount];          // 1 = may be chosen
    int m_nLayout0[6][kSourceCount];         // rows: input modes
    int m_nLayout1[5][kSourceCount];
    int m_nLayout2[4][kSourceCount];

    // Current source OFF, the three layout tables, availability = row 0 of
    // layout 0.
    void Init();
    void InitLayout0();
    void InitLayout1();
    void InitLayout2();

    // Availability = row `mode` of layout `layout`'s table; a mode or layout
    // without a row leaves it unchanged. When the current source is then
    // unavailable it becomes OFF and the result is false.
    bool ApplyMode(int mode, int layout);

    // The source a device byte names: 0..6 as they stand, anything else
    // (255 = OFF, or out of range) is OFF.
    static int SourceFromByte(int deviceByte);
    void SetCurrentFromByte(int deviceByte) { m_nCurrent = SourceFromByte(deviceByte); }

    // Row `mode` of layout `layout`, or nullptr when there is none.
    const int* Row(int mode, int layout) const;
};
// The program's table (the state read and the loads change it).
const InputSourceTable& InputSources();
