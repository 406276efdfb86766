#pragma once
// When an edit counts as changed. Every setter of the model stamps its change
// flag with the change mark: 1 while an identified link is up, 0 otherwise, so
// an edit made without such a link is stored and never sent. The link starts
// the marking once the device is identified and its state read queued (the
// state reader again after a stored preset's read) and stops it when a
// preset's read begins and whenever a link closes.
//
// Set on the user-interface thread, read by the setters; atomic.
// Whether edits are marked now (the mark is 1).
bool MarkingChanges();
// The mark itself, 0 or 1, as a setter stamps its flag with it.
int ChangeMark();

// From now on every edit is recorded for sending.
void StartMarkingChanges();
// Edits are stored and not marked. Marks already made stay until their flags
// are cleared (DeviceData::ClearChanges).
void StopMarkingChanges();
