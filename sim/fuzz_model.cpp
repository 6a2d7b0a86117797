// SPDX-License-Identifier: MIT
// libFuzzer target: the model and the fault layer on arbitrary host bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/generator_model.h"
#include "sim/reply_scheduler.h"

namespace {

constexpr std::int64_t kTickMs = 100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (input.empty()) return 0;
    // The first byte picks the faults, so the fuzzer explores them too.
    const std::uint8_t pick = input.front();
    SModelOptions options;
    options.nAckPolicy = (pick & 1) != 0 ? EAckPolicy::kPerOperation : EAckPolicy::kPerCommand;
    CGeneratorModel model(options);
    SFaultOptions faults;
    faults.bStrayByte = (pick & 2) != 0;
    faults.bCorruptRecord = (pick & 4) != 0;
    faults.nSplitBytes = (pick >> 3) & 7;
    CReplyScheduler scheduler(faults);
    std::vector<SReply> replies;
    std::vector<std::uint8_t> out;
    std::int64_t nowMs = 0;
    // Feed in pieces of varying size, as reads would deliver them.
    for (std::size_t at = 1; at < input.size(); nowMs += kTickMs) {
        const std::size_t piece = std::min<std::size_t>(1 + input[at] % 7, input.size() - at);
        replies.clear();
        model.Receive(input.subspan(at, piece), replies);
        for (const SReply& reply : replies) scheduler.Submit(reply, nowMs);
        scheduler.TakeDue(nowMs, out);
        at += piece;
    }
    model.PressSlot(pick % 9);
    return 0;
}
