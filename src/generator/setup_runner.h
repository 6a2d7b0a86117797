// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "port/port_names.h"

class IWindow;

// What the setup dialog accepts in its two fields; a stored value outside these counts as absent.
inline constexpr int kMinSetupPort = kFirstPortNumber;
inline constexpr int kMaxSetupPort = kLastPortNumber;
inline constexpr int kMinSerialChar = 0;
inline constexpr int kMaxSerialChar = 255;

// The two fields the setup dialog edits, and what the panel knows about the port.
struct SSetupValues {
    int nPort = 0;
    int nSerialChar = 0;
    std::string strPortReason;  // why the port is not open, for the port field's tooltip
    // Options, not the About box: the dialog also offers the serial devices.
    bool bOptions = false;
    int nLinkPort = 0;                  // the port the panel has open and ready; 0 for none
    std::function<bool()> generatorOn;  // whether the panel hears the generator on it
};

// Runs the setup dialog modally over the panel. The dialog itself lives with the user
// interface; the panel only hands over and takes back the values.
class ISetupRunner {
public:
    virtual ~ISetupRunner() = default;
    // Returns the id of the button that closed the dialog; on IDOK `values` holds the fields.
    virtual int Run(IWindow& owner, SSetupValues& values) = 0;
};
