// SPDX-License-Identifier: MIT
#include "remote/listen_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct SAddressCase {
    std::string strText;
    bool bAccepted;
    std::string strHost;
    quint16 nPort;
    // GoogleTest finds this by argument-dependent lookup and, when a case fails, prints the text
    // that was tried instead of the struct's raw bytes.
    friend void PrintTo(const SAddressCase& c, std::ostream* out) { *out << c.strText; }
};

class ListenAddressCases : public testing::TestWithParam<SAddressCase> {};

TEST_P(ListenAddressCases, HostDefaultsToLoopbackAndPortIsChecked) {
    const SAddressCase& c = GetParam();
    SListenAddress address;
    QString error;
    ASSERT_EQ(ParseListenAddress(QString::fromStdString(c.strText), address, error), c.bAccepted)
        << error.toStdString();
    if (!c.bAccepted) {
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    EXPECT_EQ(address.host.toString().toStdString(), c.strHost);
    EXPECT_EQ(address.nPort, c.nPort);
}

// A port alone means loopback. An IPv6 address needs brackets, since in ::1:5025 the last colon
// could belong to the address. Ports run from 0, which lets the system choose, to 65535; signs,
// trailing letters, host names and an empty host or port are refused. The host and port in refused
// rows are not compared, as the test returns before that.
INSTANTIATE_TEST_SUITE_P(
    Table, ListenAddressCases,
    testing::Values(SAddressCase{"5025", true, "127.0.0.1", 5025},
                    SAddressCase{"0", true, "127.0.0.1", 0},
                    SAddressCase{"127.0.0.1:6000", true, "127.0.0.1", 6000},
                    SAddressCase{"0.0.0.0:5025", true, "0.0.0.0", 5025},
                    SAddressCase{"[::1]:5025", true, "::1", 5025},
                    SAddressCase{"65535", true, "127.0.0.1", 65535}, SAddressCase{"", false, "", 0},
                    SAddressCase{"65536", false, "", 0}, SAddressCase{"-1", false, "", 0},
                    SAddressCase{"+80", false, "", 0}, SAddressCase{"localhost:5025", false, "", 0},
                    SAddressCase{"::1:5025", false, "", 0}, SAddressCase{"1.2.3.4:", false, "", 0},
                    SAddressCase{":5025", false, "", 0}, SAddressCase{"5025x", false, "", 0}));

TEST(ListenAddress, OnlyAnAddressOthersCanReachIsWarnedAbout) {
    EXPECT_TRUE(ExposureWarning(QHostAddress::LocalHost).isEmpty());
    EXPECT_TRUE(ExposureWarning(QHostAddress::LocalHostIPv6).isEmpty());
    EXPECT_TRUE(ExposureWarning(QHostAddress("0.0.0.0")).contains("anyone who can reach it"));
    EXPECT_FALSE(ExposureWarning(QHostAddress("192.168.1.5")).isEmpty());
    EXPECT_EQ(ListenAddressText(QHostAddress::LocalHostIPv6, 5025), "[::1]:5025");
}

}  // namespace
