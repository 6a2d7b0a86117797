// SPDX-License-Identifier: MIT
#pragma once

// The words of kolvane-ctl's command line: the commands and what each takes, the options, and
// the names of the waveforms and filters. The parser and the completion both read them here.

#include <array>
#include <string_view>

#include "ctl/ctl_command.h"

// What follows a command's name.
enum class ECtlArgs {
    kNone,
    kWave,    // a waveform's name
    kValue,   // a number, its prefix and unit maybe a word of their own
    kFilter,  // a filter's name or corner
    kSlot,    // a memory slot 1..8
    kSweep,   // START STOP, then the sweep's options
    kServe,   // --listen [HOST:]PORT or nothing
    kWatch,   // --interval MS or nothing
    kSetup,   // list, or save, load or rm and a NAME
};

struct SCommandWord {
    std::string_view name;
    ECtlCommand eKind;
    ECtlArgs eArgs;
};
// A new command is a line here and a case in the parser and the runner.
inline constexpr std::array<SCommandWord, 14> kCommandWords{{
    {"ports", ECtlCommand::kPorts, ECtlArgs::kNone},
    {"find", ECtlCommand::kFind, ECtlArgs::kNone},
    {"serve", ECtlCommand::kServe, ECtlArgs::kServe},
    {"watch", ECtlCommand::kWatch, ECtlArgs::kWatch},
    {"status", ECtlCommand::kStatus, ECtlArgs::kNone},
    {"wave", ECtlCommand::kWave, ECtlArgs::kWave},
    {"freq", ECtlCommand::kFrequency, ECtlArgs::kValue},
    {"amp", ECtlCommand::kAmplitude, ECtlArgs::kValue},
    {"offset", ECtlCommand::kOffset, ECtlArgs::kValue},
    {"filter", ECtlCommand::kFilter, ECtlArgs::kFilter},
    {"recall", ECtlCommand::kRecall, ECtlArgs::kSlot},
    {"save", ECtlCommand::kSave, ECtlArgs::kSlot},
    {"sweep", ECtlCommand::kSweep, ECtlArgs::kSweep},
    {"setup", ECtlCommand::kSetupList, ECtlArgs::kSetup},
}};

struct SOptionWord {
    std::string_view name;
    std::string_view shortName;  // "" for none
    bool bTakesValue;
};
inline constexpr std::array<SOptionWord, 7> kOptionWords{{
    {"--port", "-p", true},
    {"--timeout", "-t", true},
    {"--json", "-j", false},
    {"--verify", "", false},
    {"--trace", "", false},
    {"--help", "-h", false},
    {"--version", "-V", false},
}};

// After a sweep's START and STOP; all but --log take a value.
inline constexpr std::array<std::string_view, 4> kSweepOptionWords{"--log", "--steps", "--step",
                                                                   "--dwell"};

// After serve.
inline constexpr std::string_view kListenWord = "--listen";
// After watch.
inline constexpr std::string_view kIntervalWord = "--interval";

// After setup, and after a save's slot.
inline constexpr std::array<std::string_view, 4> kSetupWords{"list", "save", "load", "rm"};
inline constexpr std::string_view kSlotNameWord = "--name";

// The waveforms' names by wave index, sine beside sinus; the panel's captions are taken too.
inline constexpr std::array<std::string_view, 9> kWaveWords{
    "sinus", "sine", "triangle", "saw", "saw-inv", "square", "video", "serial", "serial-inv"};
inline constexpr std::array<int, 9> kWaveWordIndexes{0, 0, 1, 2, 3, 4, 5, 6, 7};
inline constexpr std::array<std::string_view, 4> kFilterWords{"none", "100k", "8k", "600"};
