// SPDX-License-Identifier: MIT
#pragma once

// Why a port cannot be used, in words for the user, with the fix where there is one.

#include <string>
#include <vector>

#include "devices/serial_device.h"
#include "devices/system_probe.h"

// How the open of the device went, as far as the link could tell.
enum class EOpenFailure {
    kNotTried,  // nothing opened it yet (the setup dialog looks before anything opens)
    kMissing,
    kDenied,  // the system refused this user
    kBusy,    // refused although the user may open it: somebody has it
    kOther,
};

// "" when nothing speaks against the device.
std::string DiagnoseDevice(const std::string& device, EOpenFailure failure, ISystemProbe& probe,
                           const std::vector<SSerialDevice>& present);

// "Present: /dev/ttyACM0 (Arduino Uno (2341:0043)), /dev/ttyUSB0." or that none is.
std::string PresentText(const std::vector<SSerialDevice>& present);
