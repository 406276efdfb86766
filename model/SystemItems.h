#pragma once
// The device-wide values a window edits, each behind one setter: the master
// level (with the outputs-on byte it switches) and the noise threshold, all in
// system item 5. (The link's transfer mute writes the outputs-on byte itself
// and queues its own write of the item.)
//
// A setter writes under the model lock and marks item 5 for the change
// scheduler the way a band setter marks its band: with g_nChangeMark, so an
// edit counts as changed only while an identified link is up, and an edit
// without one leaves nothing waiting (it clears a mark left over). That rule is
// decided here and nowhere else; the scheduler sends what is marked.
//
// The reads of the device's state write item 5 too (the reply side, a state
// read's own clean-up): those are no edits and mark nothing.
//
// User-interface thread.

// Marks system item 5 for sending, by the rule above; off clears the mark.
void MarkSysItem5(bool on);

// The master level as stored: a signed 16-bit value, 0..66 when it came from
// the program (a device may send anything).
int MasterLevel();

// Stores a new master level and switches the outputs on (a transfer mutes
// them while it runs; a moved level means the user wants to hear it), then
// marks item 5. The caller compares with MasterLevel first when an unchanged
// level must send nothing.
void SetMasterLevel(int level);

// The master level a window can show: a stored level outside 0..66 becomes
// 60 in the model (not marked: the device keeps its own until the next edit)
// and is returned.
int MasterLevelInRange();

// The noise threshold, 0..100 as the program writes it (byte 3 of item 5).
int NoiseThreshold();

// Stores the noise threshold, and the same value in byte 7, which tells the
// device that byte 3 holds one; marks item 5.
void SetNoiseThreshold(int value);

// A state read clears the input-page flag (byte 4 of item 5): a value of the
// device's read, not an edit, so nothing is marked.
void ClearInputPageFlag();
