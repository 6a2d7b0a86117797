// SPDX-License-Identifier: MIT
// Why a port cannot be used, from what the seam says of the system.
#include "devices/diagnosis.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/fake_system.h"

namespace {

const SSerialDevice kArduino{"/dev/ttyACM0", "", "", "Arduino Uno", "Arduino", "", 0x2341, 0x43};

TEST(DiagnosisTest, EachCaseGivesItsText) {
    struct SCase {
        const char* pName;
        EOpenFailure failure;
        std::function<void(CFakeSystemProbe&)> setUp;
        std::vector<SSerialDevice> present;
        std::string expected;
    };
    const std::string usb0 = "/dev/ttyUSB0";
    const std::vector<SCase> cases{
        {"missing, something else present",
         EOpenFailure::kMissing,
         [](CFakeSystemProbe&) {},
         {kArduino},
         "No such device: /dev/ttyUSB0. Present: /dev/ttyACM0 (Arduino Uno (2341:0043))."},
        {"missing, nothing present",
         EOpenFailure::kNotTried,
         [](CFakeSystemProbe&) {},
         {},
         "No such device: /dev/ttyUSB0. No serial device is present."},
        {"permission",
         EOpenFailure::kDenied,
         [&](CFakeSystemProbe& p) {
             SDeviceNode& node = p.AddNode(usb0);
             node.bAccessible = false;
             node.strGroup = "dialout";
         },
         {},
         "Permission denied: /dev/ttyUSB0 belongs to the group \"dialout\". Join it with: sudo "
         "adduser ada dialout, then log out and in again."},
        {"permission, in the group but not yet in this session",
         EOpenFailure::kNotTried,
         [&](CFakeSystemProbe& p) {
             SDeviceNode& node = p.AddNode(usb0);
             node.bAccessible = false;
             node.strGroup = "uucp";
             p.m_listedIn.insert("uucp");
         },
         {},
         "Permission denied: /dev/ttyUSB0 belongs to the group \"uucp\". ada is in that group "
         "already, but this session began before: log out and in again (or start the panel from "
         "\"newgrp uucp\")."},
        {"held, the lock names a live program",
         EOpenFailure::kBusy,
         [&](CFakeSystemProbe& p) {
             p.AddNode(usb0);
             p.m_locks[usb0] = {ELockState::kHeld, 4711, "minicom", "/run/lock/LCK..ttyUSB0"};
         },
         {},
         "/dev/ttyUSB0 is held by minicom (pid 4711)."},
        {"held, no lock says by whom",
         EOpenFailure::kBusy,
         [&](CFakeSystemProbe& p) { p.AddNode(usb0); },
         {},
         "/dev/ttyUSB0 is held by another program."},
        {"busy right after plugging in, ModemManager running",
         EOpenFailure::kBusy,
         [&](CFakeSystemProbe& p) {
             p.AddNode(usb0).nAgeSeconds = 3;
             p.m_running.insert("ModemManager");
         },
         {},
         "/dev/ttyUSB0 is busy: ModemManager examines a new device for a few seconds after it "
         "is plugged in. The panel tries again on the next reopen."},
        {"brltty took the CH340",
         EOpenFailure::kMissing,
         [](CFakeSystemProbe& p) {
             p.m_usb.push_back({0x1a86, 0x7523, "USB Serial", false});
             p.m_rules.push_back({"/usr/lib/udev/rules.d/85-brltty.rules",
                                  "ENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}="
                                  "\"bm\", GOTO=\"brltty_usb_run\""});
         },
         {},
         "No such device: /dev/ttyUSB0. No serial device is present. A CH340/CH341 adapter "
         "(1a86:7523) is plugged in but has no serial device: the udev rules in "
         "/usr/lib/udev/rules.d/85-brltty.rules give it to brltty (a braille display driver), "
         "which takes it over. Remove brltty (sudo apt remove brltty) or mask its rule (sudo ln "
         "-s /dev/null /etc/udev/rules.d/85-brltty.rules), then plug the adapter in again."},
        {"nothing against it",
         EOpenFailure::kNotTried,
         [&](CFakeSystemProbe& p) { p.AddNode(usb0); },
         {},
         ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        CFakeSystemProbe probe;
        c.setUp(probe);
        EXPECT_EQ(DiagnoseDevice(usb0, c.failure, probe, c.present), c.expected);
    }
}

// What does not fit a case gives no wrong advice.
TEST(DiagnosisTest, LookalikesOfACaseGiveNoneOfItsAdvice) {
    struct SCase {
        const char* pName;
        std::function<void(CFakeSystemProbe&)> setUp;
        const char* pNotSaid;
    };
    const std::vector<SCase> cases{
        {"a CH340 that has its tty",
         [](CFakeSystemProbe& p) {
             p.m_usb.push_back({0x1a86, 0x7523, "USB Serial", true});
             p.m_rules.push_back({"/usr/lib/udev/rules.d/85-brltty.rules", "1a86/7523"});
         },
         "brltty"},
        {"a CH340, rules that do not name it",
         [](CFakeSystemProbe& p) {
             p.m_usb.push_back({0x1a86, 0x7523, "USB Serial", false});
             p.m_rules.push_back({"/usr/lib/udev/rules.d/85-brltty.rules", "0403/6001"});
         },
         "brltty"},
        {"an old device, ModemManager running",
         [](CFakeSystemProbe& p) {
             p.AddNode("/dev/ttyUSB0").nAgeSeconds = 3600;
             p.m_running.insert("ModemManager");
         },
         "ModemManager"},
        {"a new device, no ModemManager",
         [](CFakeSystemProbe& p) { p.AddNode("/dev/ttyUSB0").nAgeSeconds = 2; }, "ModemManager"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        CFakeSystemProbe probe;
        c.setUp(probe);
        const EOpenFailure failure =
            probe.Node("/dev/ttyUSB0").bExists ? EOpenFailure::kBusy : EOpenFailure::kMissing;
        const std::string text = DiagnoseDevice("/dev/ttyUSB0", failure, probe, {});
        EXPECT_EQ(text.find(c.pNotSaid), std::string::npos) << text;
    }
}

}  // namespace
