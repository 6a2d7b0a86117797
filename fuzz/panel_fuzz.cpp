// SPDX-License-Identifier: MIT
// libFuzzer target: the panel driven by any sequence of generator bytes, ticks and user
// operations, with its invariants checked after every step.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "fuzz/fuzz_input.h"
#include "fuzz/panel_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(std::span<const std::uint8_t>(data, size));
    // The first byte says whether the port opened at start-up.
    CPanelDriver driver((in.Byte() & 1) != 0);
    while (!in.Empty()) {
        if (const char* broken = driver.Step(in)) {
            std::fprintf(stderr, "panel invariant broken: %s\n", broken);
            __builtin_trap();
        }
    }
    return 0;
}
