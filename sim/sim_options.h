#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sim/fault_options.h"
#include "sim/generator_model.h"

// The command line of kolvane-sim.
struct CSimOptions {
    // Start state: --slot loads a stored slot, the others then override parts of it.
    std::optional<int> m_nWave;
    std::optional<std::uint32_t> m_nWord;  // all three word bytes
    std::optional<int> m_nSerialChar;      // word bits 23..16
    std::optional<int> m_nBitPeriod;       // word bits 15..0
    std::optional<int> m_nOffset;
    std::optional<int> m_nAmplitude;
    std::optional<int> m_nFilter;
    std::optional<int> m_nSlot;

    CFaultOptions m_Faults;
    std::optional<std::uint64_t> m_nRandomSeed;
    std::optional<CGuard> m_abGuard;
    bool m_bLog = false;
    std::string m_strLinkPath;
    bool m_bHelp = false;
};

// Parses the arguments after the program name. "--name value" and "--name=value" both work.
// On failure error says why and options is left part-filled.
bool ParseSimOptions(std::span<const std::string_view> args, CSimOptions& options,
                     std::string& error);
std::string SimHelpText();

CModelOptions ModelOptionsFrom(const CSimOptions& options);
// Puts the start state into the model; false when the result is not a valid setting.
bool ApplyStartState(const CSimOptions& options, CGeneratorModel& model);
