// SPDX-License-Identifier: MIT
#include "port/port_names.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Ports 1 to 20 yield a name; 0, -1 and 21 yield an empty one even with a device configured. Off
// Windows the default name counts from zero, so port 1 is ttyUSB0 and port 20 is ttyUSB19, and a
// configured device replaces it.
TEST(PortNames, TableOfNumbers) {
    struct SRow {
        int nPort;
        const char* pConfigured;
        const char* pExpected;
    };
    constexpr auto kRows = std::to_array<SRow>({
        {0, "", ""},  // "None" is never opened
        {-1, "", ""},
        {21, "", ""},
#ifdef _WIN32
        {0, "COM1", ""},
        {21, "COM21", ""},
        {1, "", "COM1"},
        {20, "", "COM20"},
        // COM names are fixed: a configured device changes nothing.
        {3, "/dev/ttyACM0", "COM3"},
        {20, "COM5", "COM20"},
#else
        {0, "/dev/ttyACM0", ""},
        {21, "/dev/pts/3", ""},
        {1, "", "/dev/ttyUSB0"},
        {20, "", "/dev/ttyUSB19"},
        {3, "/dev/ttyACM0", "/dev/ttyACM0"},
        {20, "/dev/serial/by-id/usb-Brevkon_Gen-if00", "/dev/serial/by-id/usb-Brevkon_Gen-if00"},
#endif
    });
    for (const SRow& row : kRows) {
        // The rows share one expectation, so the trace tells which of them failed.
        SCOPED_TRACE(testing::Message() << row.nPort << " '" << row.pConfigured << "'");
        EXPECT_EQ(PortDeviceName(row.nPort, row.pConfigured), row.pExpected);
    }
}

}  // namespace
