#pragma once
// The lifecycle of the model's globals: the preset images, the system item
// payloads, the output map and group tables, the input sources, the send-frame
// build state, the preset names, the change mark, the screen state and the
// state read's bookkeeping. They live for the whole process.
//
// Their load state (what they hold before start-up) is set by
// ResetGlobalData(), which also runs during static initialisation;
// InitAllData() then gives them their start-up defaults. The layers above
// add the resets of their own globals to ResetGlobalData (AddGlobalReset,
// model/SharedGlobals.h: the link's state, the device's endpoint).
//
// Threads: the UI thread edits these globals; the I/O thread reads the images
// and payloads and writes replies into them while it holds g_csSendQueue.
// Values that a worker thread reads without that lock are atomic.

// Start-up defaults of every parameter and the fixed send-frame header.
void InitAllData();
// Every global of the model back to its load state (zero images and tables,
// default texts). Fonts and the dialog brush are left as they are.
void ResetGlobalData();
