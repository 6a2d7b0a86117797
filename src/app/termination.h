// SPDX-License-Identifier: MIT
#pragma once

// Ends the program as closing its window would when the system asks it to stop (SIGTERM,
// SIGINT, SIGHUP), so that the port and its lock are released on the way out.
// Nothing on Windows, which ends a program through its windows.
void EndOnTerminationSignals();
