// SPDX-License-Identifier: MIT
#include "sim/sim_options.h"

#include <array>
#include <charconv>

#include "sim/cli_numbers.h"

namespace {

// Turns the command line into an SSimOptions, and that into the model's options and start state.
// One table, kOptions, drives both parsing and help: each row pairs a name and its texts with a
// function that checks the value and stores it. ParseSimOptions splits the arguments and calls the
// row's function, stopping at the first failure. ApplyStartState runs on the finished options, so
// a slot is loaded before the others override it, whatever their order on the command line.
constexpr long long kMaxByte = kMaxLevel;
constexpr long long kMaxWord = 0xFFFFFF;
constexpr long long kMinTuningWord = -0x800000;
constexpr long long kMaxTuningWord = 0x7FFFFF;
constexpr long long kMaxBitPeriod = 0xFFFF;
constexpr long long kMaxDelayMs = 24LL * 60 * 60 * 1000;
constexpr long long kMaxSplitBytes = 1024;
constexpr long long kWordRange = 0x1000000;

using CApply = bool (*)(std::string_view value, SSimOptions& options);

// An empty strValue also makes the parser refuse a value, and apply then gets empty text. apply
// returns false to refuse what it was given.
struct SOptionEntry {
    std::string_view strName;
    std::string_view strValue;  // empty for a flag
    std::string_view strHelp;
    CApply apply;
};

// out changes only once the text has passed the range check. An option given twice keeps the last
// value. The limits passed in must fit T, or the cast would change the number.
template <typename T>
bool setInt(std::string_view text, long long low, long long high, std::optional<T>& out) {
    long long value = 0;
    if (!ParseCliInteger(text, low, high, value)) return false;
    out = static_cast<T>(value);
    return true;
}

bool setWord(std::string_view text, SSimOptions& options) {
    long long word = 0;
    // A word already set is refused, which makes --word and --frequency-word exclude each other
    // and also refuses either one given twice.
    if (options.nWord || !ParseCliHex(text, kMaxWord, word)) return false;
    options.nWord = static_cast<std::uint32_t>(word);
    return true;
}

bool setTuningWord(std::string_view text, SSimOptions& options) {
    long long word = 0;
    if (options.nWord || !ParseCliInteger(text, kMinTuningWord, kMaxTuningWord, word)) {
        return false;
    }
    // Negative words take their 24-bit two's complement form: -1 becomes 0xFFFFFF and -0x800000
    // becomes 0x800000.
    options.nWord = static_cast<std::uint32_t>(word < 0 ? word + kWordRange : word);
    return true;
}

bool setDelay(std::string_view text, SSimOptions& options) {
    long long value = 0;
    if (!ParseCliInteger(text, 0, kMaxDelayMs, value)) return false;
    options.faults.nDelayMs = value;
    return true;
}

bool setSplit(std::string_view text, SSimOptions& options) {
    long long value = 0;
    // Starts at 1 because the scheduler reads 0 as not splitting at all.
    if (!ParseCliInteger(text, 1, kMaxSplitBytes, value)) return false;
    options.faults.nSplitBytes = static_cast<int>(value);
    return true;
}

bool setSplitGap(std::string_view text, SSimOptions& options) {
    long long value = 0;
    if (!ParseCliInteger(text, 0, kMaxDelayMs, value)) return false;
    // The scheduler adds this gap between chunks only, so without splitting it changes nothing.
    options.faults.nSplitGapMs = value;
    return true;
}

bool setSeed(std::string_view text, SSimOptions& options) {
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    // from_chars stops at the first character it cannot use, so the end must have been reached:
    // 12x is refused. It reads straight into an unsigned 64-bit number, since a seed may be larger
    // than long long holds.
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    options.nRandomSeed = seed;
    return true;
}

bool setGuard(std::string_view text, SSimOptions& options) {
    GuardBytes guard{};
    if (!ParseCliByteList(text, guard)) return false;
    options.guard = guard;
    return true;
}

// The help lists the rows in this order. SOptionEntry is spelled out in each so that std::array
// can deduce its element type and size. The lambdas capture nothing, which lets them convert to
// the plain function pointer CApply. A flag's lambda returns the value of its assignment, which is
// true, so the flag is accepted.
constexpr std::array kOptions = {
    SOptionEntry{"--wave", "CODE", "start with wave code 1..7",
                 [](std::string_view v, SSimOptions& o) {
                     return setInt(v, kMinWaveCode, kMaxWaveCode, o.nWave);
                 }},
    SOptionEntry{"--word", "HEX", "start with these three word bytes, e.g. 001D7D", setWord},
    SOptionEntry{"--frequency-word", "N", "start with this signed 24-bit tuning word",
                 setTuningWord},
    SOptionEntry{
        "--serial-char", "N", "serial character 0..255 (word bits 23..16)",
        [](std::string_view v, SSimOptions& o) { return setInt(v, 0, kMaxByte, o.nSerialChar); }},
    SOptionEntry{"--bit-period", "N", "bit period 0..65535 us (word bits 15..0)",
                 [](std::string_view v, SSimOptions& o) {
                     return setInt(v, 0, kMaxBitPeriod, o.nBitPeriod);
                 }},
    SOptionEntry{
        "--offset", "N", "offset level 0..255",
        [](std::string_view v, SSimOptions& o) { return setInt(v, 0, kMaxByte, o.nOffset); }},
    SOptionEntry{
        "--amplitude", "N", "amplitude level 0..255",
        [](std::string_view v, SSimOptions& o) { return setInt(v, 0, kMaxByte, o.nAmplitude); }},
    SOptionEntry{"--filter", "N", "filter 0..3",
                 [](std::string_view v, SSimOptions& o) {
                     return setInt(v, 0, kFilterCount - 1, o.nFilter);
                 }},
    SOptionEntry{
        "--slot", "N", "start in memory slot 0..7 (its stored setting is loaded first)",
        [](std::string_view v, SSimOptions& o) { return setInt(v, 0, kSlotCount - 1, o.nSlot); }},
    SOptionEntry{"--silent", "", "answer nothing",
                 [](std::string_view, SSimOptions& o) { return o.faults.bSilent = true; }},
    SOptionEntry{"--delay-ms", "N", "send every reply N ms late", setDelay},
    SOptionEntry{"--split", "N", "send replies in chunks of N bytes", setSplit},
    SOptionEntry{"--split-gap-ms", "N", "time between chunks (default 120)", setSplitGap},
    SOptionEntry{"--stray-byte", "", "send 0x35 ahead of every status record",
                 [](std::string_view, SSimOptions& o) { return o.faults.bStrayByte = true; }},
    SOptionEntry{"--corrupt-record", "", "send status records with a wrong byte 9",
                 [](std::string_view, SSimOptions& o) { return o.faults.bCorruptRecord = true; }},
    SOptionEntry{"--ack-per-operation", "",
                 "acknowledge a wave select and its frequency command once",
                 [](std::string_view, SSimOptions& o) { return o.faults.bAckPerOperation = true; }},
    SOptionEntry{"--random-faults", "SEED", "switch the faults on and off at random", setSeed},
    SOptionEntry{"--guard", "B0,B1,B2,B3", "the store guard this generator expects", setGuard},
    SOptionEntry{"--link", "PATH", "also make PATH a symbolic link to the terminal",
                 [](std::string_view v, SSimOptions& o) {
                     o.strLinkPath = std::string(v);
                     return !v.empty();
                 }},
    SOptionEntry{"--log", "", "print every command received, decoded, on stderr",
                 [](std::string_view, SSimOptions& o) { return o.bLog = true; }},
    SOptionEntry{"--help", "", "print this text and exit",
                 [](std::string_view, SSimOptions& o) { return o.bHelp = true; }},
    SOptionEntry{"--version", "", "print the version and exit",
                 [](std::string_view, SSimOptions& o) { return o.bVersion = true; }},
};

// Names must match in full, so an abbreviation is an unknown option. The pointer stays valid
// because the table is static.
const SOptionEntry* findOption(std::string_view name) {
    for (const SOptionEntry& entry : kOptions) {
        if (entry.strName == name) return &entry;
    }
    return nullptr;
}

}  // namespace

bool ParseSimOptions(std::span<const std::string_view> args, SSimOptions& options,
                     std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        // Kept apart from empty text: --silent= carries a value, though an empty one, and is
        // refused because a flag takes none.
        std::optional<std::string_view> value;
        // Only the first equals sign splits, so --link=a=b gives the path a=b.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name == "-h") name = "--help";
        const SOptionEntry* entry = findOption(name);
        if (entry == nullptr) {
            error = "unknown option " + std::string(name);
            return false;
        }
        const bool bTakesValue = !entry->strValue.empty();
        if (bTakesValue && !value) {
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs " + std::string(entry->strValue);
                return false;
            }
            // The next argument is the value even when it starts with a dash, so that
            // --frequency-word -5 works; ++i keeps the loop from reading it as an option.
            value = args[++i];
        }
        if ((!bTakesValue && value) || !entry->apply(value.value_or(""), options)) {
            error = "bad value for " + std::string(name) + ": " + std::string(value.value_or(""));
            return false;
        }
    }
    return true;
}

std::string SimHelpText() {
    std::string text =
        "Usage: kolvane-sim [OPTION]...\n"
        "Emulates the function generator on a pseudo-terminal.\n"
        "\n"
        "The first line on stdout is \"kolvane-sim: \" followed by the path of the terminal\n"
        "to open, e.g. \"kolvane-sim: /dev/pts/7\"; nothing else goes to stdout.\n"
        "A digit 1..8 on stdin presses that memory key on the front panel: slot n-1 is\n"
        "loaded and reported to the panel as the digit n-1. SIGINT or SIGTERM end the\n"
        "program with status 0 and remove the --link.\n"
        "\n"
        "Options:\n";
    for (const SOptionEntry& entry : kOptions) {
        std::string left("  ");
        left.append(entry.strName);
        if (!entry.strValue.empty()) left.append(" ").append(entry.strValue);
        constexpr std::size_t kHelpColumn = 32;
        // Pads to column 32 but by at least one space, so a longer name would push its help text
        // to the right instead of being cut or running into it.
        left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
        text += left + std::string(entry.strHelp) + "\n";
    }
    text +=
        "\n--word and --frequency-word exclude each other; --serial-char and --bit-period\n"
        "replace their part of the word. Numbers may be given as 0x hexadecimal.\n";
    return text;
}

std::string SimVersionText() {
    // KOLVANE_VERSION must be a string literal, as it is joined to its neighbours at compile time.
    return "kolvane-sim " KOLVANE_VERSION "\n";
}

// Without --guard the default guard of SModelOptions stands. Of the faults only the
// acknowledgement policy goes to the model; the scheduler applies the others.
SModelOptions ModelOptionsFrom(const SSimOptions& options) {
    SModelOptions model;
    if (options.guard) model.guard = *options.guard;
    model.nAckPolicy =
        options.faults.bAckPerOperation ? EAckPolicy::kPerOperation : EAckPolicy::kPerCommand;
    return model;
}

bool ApplyStartState(const SSimOptions& options, CGeneratorModel& model) {
    if (options.nSlot && !model.LoadSlot(*options.nSlot)) return false;
    SGeneratorSetting setting = model.Current();
    if (options.nWave) setting.nWave = *options.nWave;
    // The word goes in before its parts: --word 001D7D with --serial-char 65 gives 0x411D7D. It is
    // at most 0xFFFFFF, so the cast to a signed type keeps its value.
    if (options.nWord) SetTuningWord(setting, static_cast<std::int32_t>(*options.nWord));
    if (options.nSerialChar) setting.nWordHigh = static_cast<std::uint8_t>(*options.nSerialChar);
    if (options.nBitPeriod) SetBitPeriod(setting, *options.nBitPeriod);
    if (options.nOffset) setting.nOffset = static_cast<std::uint8_t>(*options.nOffset);
    if (options.nAmplitude) setting.nAmplitude = static_cast<std::uint8_t>(*options.nAmplitude);
    if (options.nFilter) setting.nFilter = *options.nFilter;
    // Set once with every override in place, so that the model judges the finished setting and not
    // a half-changed one.
    return model.SetCurrent(setting);
}
