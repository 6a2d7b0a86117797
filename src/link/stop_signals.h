// SPDX-License-Identifier: MIT
#pragma once

// The signals that ask a program running waits of its own to stop (SIGINT, SIGTERM, SIGHUP),
// for kolvane-ctl. The first one caught is kept, and from then on every wait of the link (a read
// waiting for its first byte, a pause between steps) ends at once, so that the program leaves
// its ordinary way, and the port and its lock file are released, within a moment of the signal.
// The panel ends through its event loop instead (app/termination.h). On Windows only Ctrl-C.
class CStopSignals {
public:
    // Installs the handlers, once; false when the descriptor for waking waits cannot be made.
    static bool Catch();
    // The signal caught first; 0 while none has come.
    static int Caught();
    // Readable from the moment a signal is caught, for a wait to watch beside its own
    // descriptor; -1 until Catch.
    static int WakeDescriptor();
    // Waits nMs, less when a signal comes (or has come); false when one did.
    static bool SleepMs(int nMs);
};
