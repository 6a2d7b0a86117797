// SPDX-License-Identifier: MIT
// libFuzzer target: SCPI lines from a client. Whatever the bytes, every setting that reaches
// the executor lies within the limits of the state it was checked against, nothing that would
// be sent reaches it while the port is not ready, a line that fails to parse gives no command,
// and every reply is one line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "scpi/scpi_parser.h"
#include "scpi/scpi_processor.h"
#include "tests/support/fake_scpi_executor.h"

namespace {

// Feeds the input to the parser and to a processor line by line, and traps as soon as a promise is
// broken. The first byte sets up the executor before the processor is built on it; the remaining
// bytes are the client's text. Settings are judged in Apply as the processor hands them over,
// replies in the callback that receives them, and parse results in the loop itself. A trap, unlike
// assert, still stops the run when NDEBUG is defined.
void require(bool bHolds) {
    if (!bHolds) __builtin_trap();
}

// Both ends belong to the range. A NaN fails either comparison, so a setting that is not a number
// traps as well.
bool within(double value, double lowest, double highest) {
    return value >= lowest && value <= highest;
}

// Checks come before the base class gets the setting, so the limits and readiness used are those
// in force at the moment of the call.
class CCheckingExecutor : public CFakeScpiExecutor {
public:
    void Apply(const SScpiSetting& setting, Done done) override {
        const SScpiLimits& limits = state.limits;
        switch (setting.eKind) {
            case EScpiSetting::kFrequency:
            case EScpiSetting::kSweepStart:
            case EScpiSetting::kSweepStop:
                require(within(setting.dValue, limits.dMinFrequency, limits.dMaxFrequency));
                break;
            case EScpiSetting::kAmplitude:
                require(within(setting.dValue, 0.0, limits.dMaxAmplitude));
                break;
            case EScpiSetting::kOffset:
                // Offsets run downward from zero: the state holds the lower end and zero is the
                // upper.
                require(within(setting.dValue, limits.dMinOffset, 0.0));
                break;
            case EScpiSetting::kSweepTime:
                require(within(setting.dValue, limits.dMinSweepTime, limits.dMaxSweepTime));
                break;
            case EScpiSetting::kWave:
                require(within(setting.nIndex, 0, 7));
                break;
            case EScpiSetting::kFilter:
                require(within(setting.nIndex, 0, 3));
                break;
            case EScpiSetting::kSelectSlot:
            case EScpiSetting::kSaveSlot:
                require(within(setting.nIndex, 0, 7));
                break;
            // Kinds without a case, such as kReset, get no range check; a new kind with a range
            // needs its own case.
            default:
                break;
        }
        // These kinds may arrive while the port is not ready; any other kind then traps below.
        const bool bHostOnly = setting.eKind == EScpiSetting::kSweepStart ||
                               setting.eKind == EScpiSetting::kSweepStop ||
                               setting.eKind == EScpiSetting::kSweepTime ||
                               setting.eKind == EScpiSetting::kSweepSpacing ||
                               setting.eKind == EScpiSetting::kReset;
        require(state.bReady || bHostOnly);
        CFakeScpiExecutor::Apply(setting, std::move(done));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without this, data[0] would be read from nothing and size - 1 would wrap.
    if (size == 0) return 0;
    CCheckingExecutor executor;
    // The first byte picks the port's state and how the generator answers.
    executor.state.bReady = (data[0] & 1) != 0;
    // For example, a first byte of 5 gives a ready port, kDone and the limits set for wave 6
    // below.
    executor.outcome = (data[0] & 2) != 0 ? EScpiOutcome::kNoAcknowledgement : EScpiOutcome::kDone;
    if ((data[0] & 4) != 0) {
        executor.state.nWave = 6;
        executor.state.limits.dMinFrequency = 20.0;
        executor.state.limits.dMaxFrequency = 116000.0;
    }
    // Declared after the executor, so it is destroyed before the object it was given.
    CScpiProcessor processor(executor, {"M", "m", "0", "1"},
                             {[](std::string_view reply) {
                                  require(!reply.empty() && reply.back() == '\n');
                                  // The first newline must also be the last byte: "1\n" passes,
                                  // "1\n2\n" traps.
                                  require(reply.find('\n') == reply.size() - 1);
                              },
                              {}});
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t start = 0;
    // With <=, the empty line after a final newline is fed too: "a\n" gives "a" and then "".
    while (start <= text.size()) {
        // npos is the largest size, so min turns a missing newline into the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const SScpiParsed parsed = ParseScpiLine(line);
        require(parsed.nError == 0 || parsed.commands.empty());
        processor.Feed(line);
        start = end + 1;
    }
    require(!processor.IsBusy());
    return 0;
}
