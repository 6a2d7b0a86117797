// SPDX-License-Identifier: MIT
#pragma once

// UUCP-style lock files, LCK..NAME in the system's lock directory, as serial programs write
// them: the holder's pid as text, padded or not, perhaps followed by more lines (Qt adds the
// program's and the host's names). A lock that names no live process is stale.

#include <optional>
#include <string>
#include <string_view>

#include "devices/lock_info.h"

// The pid of a lock file's text, or nothing when the text is no pid.
std::optional<long> ParseLockPid(std::string_view text);

// Where locks live: the first directory of the usual list that can be read and holds the lock
// already or can be written, as Qt's serial port chooses it, so both meet on the same file.
std::string SystemLockDirectory(std::string_view systemPath);

// LCK..ttyUSB0 for /dev/ttyUSB0, LCK..pts_7 for /dev/pts/7.
std::string LockFilePath(std::string_view lockDirectory, std::string_view systemPath);

// Reads the lock of a device (its resolved path) in lockDirectory.
SLockInfo ReadLock(std::string_view lockDirectory, std::string_view systemPath);
