// SPDX-License-Identifier: MIT
#pragma once

// UUCP-style lock files, LCK..NAME in the system's lock directory, in every form the serial
// programs of Linux write them: the holder's pid as text, padded or not and followed by anything
// (minicom adds its name and the user's, Qt the program's and the host's), or the pid as four
// binary bytes (the old Kermit form). A lock that names no live process is stale. The lock
// directory is writable by every user, so whatever sits under a lock's name is read without
// following a link or waiting on it: anything but a small regular file is a lock that cannot be
// taken.

#include <optional>
#include <string>
#include <string_view>

#include "devices/lock_info.h"

// The pid of a lock file's bytes, or nothing when they hold no pid.
std::optional<long> ParseLockPid(std::string_view bytes);

// Where locks live: the first directory of the usual list that can be read and holds the lock
// already or can be written, as Qt's serial port chooses it, so both meet on the same file.
std::string SystemLockDirectory(std::string_view systemPath);

// LCK..ttyUSB0 for /dev/ttyUSB0, LCK..pts_7 for /dev/pts/7.
std::string LockFilePath(std::string_view lockDirectory, std::string_view systemPath);

// Reads the lock of a device (its resolved path) in lockDirectory.
SLockInfo ReadLock(std::string_view lockDirectory, std::string_view systemPath);
