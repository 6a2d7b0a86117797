// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sim/fault_options.h"
#include "sim/generator_model.h"

// The command line of kolvane-sim.
struct SSimOptions {
    // Start state: --slot loads a stored slot, the others then override parts of it.
    std::optional<int> nWave;
    std::optional<std::uint32_t> nWord;  // all three word bytes
    std::optional<int> nSerialChar;      // word bits 23..16
    std::optional<int> nBitPeriod;       // word bits 15..0
    std::optional<int> nOffset;
    std::optional<int> nAmplitude;
    std::optional<int> nFilter;
    std::optional<int> nSlot;

    SFaultOptions faults;
    std::optional<std::uint64_t> nRandomSeed;
    std::optional<GuardBytes> guard;
    bool bLog = false;
    std::string strLinkPath;
    bool bHelp = false;
    bool bVersion = false;
};

// Parses the arguments after the program name. "--name value" and "--name=value" both work.
// On failure error says why and options is left part-filled.
bool ParseSimOptions(std::span<const std::string_view> args, SSimOptions& options,
                     std::string& error);
std::string SimHelpText();
// "kolvane-sim VERSION" and a line break: what --version prints.
std::string SimVersionText();

SModelOptions ModelOptionsFrom(const SSimOptions& options);
// Puts the start state into the model; false when the result is not a valid setting.
bool ApplyStartState(const SSimOptions& options, CGeneratorModel& model);
