// SPDX-License-Identifier: MIT
// libFuzzer target: a settings text read by Kolvane and by QSettings gives the same values, and
// after Kolvane has written its own, QSettings reads every other value unchanged and Kolvane's
// as written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz/settings_diff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string diff =
        CompareWithQSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!diff.empty()) {
        std::fprintf(stderr, "settings differ from QSettings: %s\n", diff.c_str());
        __builtin_trap();
    }
    return 0;
}
