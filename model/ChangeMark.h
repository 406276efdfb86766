#pragma once
// When an edit counts as changed. Every setter of the model stamps its change
// flag with g_nChangeMark: 1 while an identified link is up, 0 otherwise, so
// an edit made without such a link is stored and never sent. The link starts
// the marking once the device is identified and its state read queued (the
// state reader again after a stored preset's read) and stops it when a
// preset's read begins and whenever a link closes.
//
// Set on the user-interface thread, read by the setters; atomic.
#include <atomic>

extern std::atomic<int> g_nChangeMark;

// From now on every edit is recorded for sending.
void StartMarkingChanges();
// Edits are stored and not marked. Marks already made stay until their flags
// are cleared (DeviceData::ClearChanges).
void StopMarkingChanges();
