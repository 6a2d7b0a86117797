// SPDX-License-Identifier: MIT
#pragma once

// What one run of kolvane-ctl is asked to do: its options and its commands in order, every value
// already checked and converted to what goes on the wire.

#include <string>
#include <vector>

enum class ECtlCommand {
    kStatus,
    kWave,
    kFrequency,
    kAmplitude,
    kOffset,
    kFilter,
    kRecall,
    kSave,
    kSweep,
    kPorts,  // the serial devices; stands alone, opens nothing
    kFind,   // the search for the generator; stands alone
    kServe,  // the SCPI server on the port; stands alone
    kWatch,  // each change of the generator's state until stopped; stands alone
    // Named setups on the computer: list and rm stand alone and open nothing; save takes the
    // generator's setting, load applies one.
    kSetupList,
    kSetupSave,
    kSetupLoad,
    kSetupRemove,
};

struct SSweep {
    double dStart = 0.0;
    double dStop = 0.0;
    int nSteps = 0;      // frequency commands in all, START and STOP among them
    double dStep = 0.0;  // with --step: the step (a factor with --log); 0 with --steps
    bool bLog = false;   // geometric instead of linear
    int nDwellMs = 0;    // after each acknowledgement
};

struct SCtlCommand {
    ECtlCommand eKind = ECtlCommand::kStatus;
    int nValue = 0;  // wave index, level byte, filter index, memory slot 0..7, watch interval ms
    double dValue = 0.0;  // frequency
    SSweep sweep;
    std::string strListen;  // serve --listen: "[HOST:]PORT", checked when it is listened on
    std::string strName;    // a setup's name; with save --name, the slot's new name
    bool bName = false;     // save --name was given (an empty name takes the name away)
};

struct SCtlOptions {
    std::string strPort;  // a port number 1..20, a device path, or empty: the stored port
    int nPort = 0;        // the port number when strPort is one, else 0
    int nTimeoutMs = 1000;
    bool bJson = false;
    bool bTrace = false;
    bool bVerify = false;
    bool bHelp = false;
    bool bVersion = false;
    char decimalPoint = '.';  // the user's locale's, for the figures of the text output
    std::vector<SCtlCommand> commands;
};

// The frequencies of a sweep, in order.
std::vector<double> SweepPoints(const SSweep& sweep);
