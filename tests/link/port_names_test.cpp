#include "link/port_names.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(PortNames, TableOfNumbers) {
    struct SRow {
        int nPort;
        const char* pConfigured;
        const char* pExpected;
    };
    constexpr std::array<SRow, 9> kRows{{
        {0, "", ""},  // "None" is never opened
        {0, "/dev/ttyACM0", ""},
        {-1, "", ""},
        {21, "", ""},
        {21, "/dev/pts/3", ""},
        {1, "", "/dev/ttyUSB0"},
        {20, "", "/dev/ttyUSB19"},
        {3, "/dev/ttyACM0", "/dev/ttyACM0"},
        {20, "/dev/serial/by-id/usb-Brevkon_Gen-if00", "/dev/serial/by-id/usb-Brevkon_Gen-if00"},
    }};
    for (const SRow& row : kRows) {
        SCOPED_TRACE(testing::Message() << row.nPort << " '" << row.pConfigured << "'");
        EXPECT_EQ(PortDeviceName(row.nPort, row.pConfigured), row.pExpected);
    }
}

}  // namespace
