// SPDX-License-Identifier: MIT
// Why a port cannot be used, from what the seam says of the system.
#include "devices/diagnosis.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/fake_system.h"

namespace {

// Checks the advice given when a serial port cannot be used. Each case fills a fake system probe
// with nodes, groups, locks, running programs, USB devices or udev rules, and DiagnoseDevice turns
// that, the kind of open failure and the list of present devices into one text. The first test
// compares whole texts, the second makes sure that near misses do not get the advice of the case
// they resemble, and the third goes through groups and modes to pin down when joining a group is
// advised.
void deny(SDeviceNode& node, const char* pOwner, const char* pGroup, unsigned nMode) {
    node.bAccessible = false;
    node.strOwner = pOwner;
    node.strGroup = pGroup;
    node.nMode = nMode;
}

// The text prints both ids with four hex digits, so 0x43 appears as 0043.
const SSerialDevice kArduino{"/dev/ttyACM0", "", "", "Arduino Uno", "Arduino", "", 0x2341, 0x43};

TEST(DiagnosisTest, EachCaseGivesItsText) {
    struct SCase {
        const char* pName;
        EOpenFailure failure;
        // Runs in the loop below, on a fresh probe, not when the table is built. Lambdas that
        // capture usb0 by reference rely on it outliving the table.
        std::function<void(CFakeSystemProbe&)> setUp;
        std::vector<SSerialDevice> present;
        // The whole text is compared, so any change of wording has to be made here too.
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
             // Owner and mode stay at their defaults here; with the group alone known, the text
             // goes straight to the advice to join it.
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
             // Being listed in the group and having it in the running session are separate facts.
             // Only the first is set here, so the advice is to log in again, not to join. The
             // failure is kNotTried, so the denial is found from the node, without an open.
             p.m_listedIn.insert("uucp");
         },
         {},
         "Permission denied: /dev/ttyUSB0 belongs to the group \"uucp\". ada is in that group "
         "already, but this session began before: log out and in again (or start the panel from "
         "\"newgrp uucp\")."},
        {"owner only: no group may use it",
         EOpenFailure::kDenied,
         [&](CFakeSystemProbe& p) { deny(p.AddNode(usb0), "root", "root", 0600); },
         {},
         "Permission denied: /dev/ttyUSB0 (root:root, mode 0600) is for its owner root only. A "
         "udev rule that gives it to the group \"dialout\" fixes that: SUBSYSTEM==\"tty\", "
         "KERNEL==\"ttyUSB0\", GROUP=\"dialout\", MODE=\"0660\" in a file such as "
         "/etc/udev/rules.d/70-serial.rules, then sudo udevadm trigger. Join it with: sudo "
         "adduser ada dialout, then log out and in again."},
        {"owner only, through a link, the user in dialout already",
         EOpenFailure::kDenied,
         [&](CFakeSystemProbe& p) {
             // Mode 0604 gives the group no access, so membership in dialout does not help and the
             // text says owner only. The path is a link, and the udev rule has to name the node
             // behind it: KERNEL is ttyACM3, not ttyUSB0.
             deny(p.AddNode(usb0, "/dev/ttyACM3"), "root", "dialout", 0604);
             p.m_listedIn.insert("dialout");
             // Listed and active in the session, so the text ends with the rule and leaves out the
             // advice to join.
             p.m_processGroups.insert("dialout");
         },
         {},
         "Permission denied: /dev/ttyUSB0 (root:dialout, mode 0604) is for its owner root only. "
         "A udev rule that gives it to the group \"dialout\" fixes that: "
         "SUBSYSTEM==\"tty\", KERNEL==\"ttyACM3\", GROUP=\"dialout\", MODE=\"0660\" in a "
         "file such as /etc/udev/rules.d/70-serial.rules, then sudo udevadm trigger."},
        {"a group that is not one to join",
         EOpenFailure::kDenied,
         [&](CFakeSystemProbe& p) { deny(p.AddNode(usb0), "root", "root", 0660); },
         {},
         "Permission denied: /dev/ttyUSB0 (root:root, mode 0660) belongs to the group "
         "\"root\", which is not one to join for a device. A udev rule that gives it to the "
         "group \"dialout\" fixes that: SUBSYSTEM==\"tty\", KERNEL==\"ttyUSB0\", "
         "GROUP=\"dialout\", MODE=\"0660\" in a file such as "
         "/etc/udev/rules.d/70-serial.rules, then sudo udevadm trigger. Join it with: sudo "
         "adduser ada dialout, then log out and in again."},
        {"the session has the group, yet something refuses",
         EOpenFailure::kDenied,
         [&](CFakeSystemProbe& p) {
             // Mode 0660 lets the group read and write, and the session has the group, so the
             // group cannot be the reason for the refusal. The text points to an access control
             // list or a security module instead.
             deny(p.AddNode(usb0), "root", "dialout", 0660);
             p.m_listedIn.insert("dialout");
             p.m_processGroups.insert("dialout");
         },
         {},
         "Permission denied: /dev/ttyUSB0 belongs to the group \"dialout\". ada has that "
         "group in this session, so something besides the group refuses it: an access control "
         "list (getfacl /dev/ttyUSB0) or a security module."},
        {"nothing known of the node's owners",
         EOpenFailure::kDenied,
         [&](CFakeSystemProbe& p) { p.AddNode(usb0); },
         {},
         "Permission denied: /dev/ttyUSB0."},
        {"held, the lock names a live program",
         EOpenFailure::kBusy,
         [&](CFakeSystemProbe& p) {
             p.AddNode(usb0);
             // Name and pid in the text come from this lock; without a lock, as in the next case,
             // the holder is just another program.
             p.m_locks[usb0] = {ELockState::kHeld, 4711, "minicom", "/run/lock/LCK..ttyUSB0", ""};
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
             // Two facts are needed for this advice: a node only seconds old and ModemManager
             // running. The second test takes away one of them at a time.
             p.AddNode(usb0).nAgeSeconds = 3;
             p.m_running.insert("ModemManager");
         },
         {},
         "/dev/ttyUSB0 is busy: ModemManager examines a new device for a few seconds after it "
         "is plugged in. The panel tries again on the next reopen."},
        {"brltty took the CH340",
         EOpenFailure::kMissing,
         [](CFakeSystemProbe& p) {
             // The last field says whether the adapter has a tty. False, together with a rule that
             // names its ids 1a86/7523, is what points to brltty.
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
        // A new probe for each case keeps nodes, groups and locks of one from leaking into the
        // next.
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
        // A word that would appear only if the wrong advice were given; the rest of the text is
        // left open.
        const char* pNotSaid;
    };
    const std::vector<SCase> cases{
        {"a CH340 that has its tty",
         [](CFakeSystemProbe& p) {
             // Here the rule does name the adapter, but the adapter has its tty, so brltty cannot
             // have taken it.
             p.m_usb.push_back({0x1a86, 0x7523, "USB Serial", true});
             p.m_rules.push_back({"/usr/lib/udev/rules.d/85-brltty.rules", "1a86/7523"});
         },
         "brltty"},
        {"a CH340, rules that do not name it",
         [](CFakeSystemProbe& p) {
             p.m_usb.push_back({0x1a86, 0x7523, "USB Serial", false});
             // The opposite near miss: the adapter lacks its tty, but the rule names other ids.
             p.m_rules.push_back({"/usr/lib/udev/rules.d/85-brltty.rules", "0403/6001"});
         },
         "brltty"},
        {"an old device, ModemManager running",
         [](CFakeSystemProbe& p) {
             // An hour old instead of the 3 seconds in the first test, so the examination after
             // plugging in is no longer a likely reason.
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
        // The failure follows from the set-up: the CH340 cases add no node and count as missing,
        // the ModemManager cases add one and count as busy.
        const EOpenFailure failure =
            probe.Node("/dev/ttyUSB0").bExists ? EOpenFailure::kBusy : EOpenFailure::kMissing;
        const std::string text = DiagnoseDevice("/dev/ttyUSB0", failure, probe, {});
        EXPECT_EQ(text.find(c.pNotSaid), std::string::npos) << text;
    }
}

// Joining the device's group is advised only for a group that may read and write it and grants
// nothing beyond it; any other denial gets the udev rule that hands the device to dialout.
TEST(DiagnosisTest, JoinIsAdvisedOnlyForAGroupThatOpensTheDevice) {
    const std::vector<std::string> groups{"dialout", "uucp", "root", "wheel", "disk"};
    // These modes vary the group's bits from none through write only (0620) and read only (0640)
    // to both (0660, 0666); 0606 opens the device to others but not to its group.
    const std::vector<unsigned> modes{0600, 0620, 0640, 0660, 0666, 0606, 0000};
    const std::string join = "adduser ada ";
    for (const std::string& group : groups) {
        for (const unsigned nMode : modes) {
            // The mode is shown in decimal: a failure at 0660 is labelled 432.
            SCOPED_TRACE(group + " " + std::to_string(nMode));
            CFakeSystemProbe probe;
            deny(probe.AddNode("/dev/ttyUSB0"), "root", group.c_str(), nMode);
            const std::string text =
                DiagnoseDevice("/dev/ttyUSB0", EOpenFailure::kDenied, probe, {});
            // Both group bits must be set, so 0620 and 0640 do not count. With five groups and
            // seven modes, 4 of the 35 pairs fit: dialout and uucp, each with 0660 or 0666. At
            // 0660, root, wheel and disk could open the device too, but joining them would grant
            // more than that.
            const bool bGroupFits =
                (nMode & 0060) == 0060 && (group == "dialout" || group == "uucp");
            EXPECT_EQ(text.find("udev rule") == std::string::npos, bGroupFits) << text;
            const std::size_t nAt = text.find(join);
            // Every pair must contain the advice to join some group, since the fresh probe puts
            // the user in none; even the udev rule helps only a member of dialout.
            ASSERT_NE(nAt, std::string::npos) << text;
            // Cuts out the group's name between the command and the next comma. In "adduser ada
            // dialout, then", the command part is 12 characters long and the comma stands 19 after
            // nAt, which leaves the 7 letters of dialout. The search for the comma starts at nAt
            // because the udev rule before it has commas of its own.
            const std::string joined =
                text.substr(nAt + join.size(), text.find(',', nAt) - nAt - join.size());
            // A group that fits is advised by its own name; in every other pair the group to join
            // is dialout, the one the rule hands the device to.
            EXPECT_EQ(joined, bGroupFits ? group : "dialout");
        }
    }
}

}  // namespace
