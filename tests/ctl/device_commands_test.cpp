// SPDX-License-Identifier: MIT
// kolvane-ctl ports and find on a fake system and fake ports.
#include "ctl/device_commands.h"

#include <gtest/gtest.h>

#include "ctl/ctl_runner.h"
#include "devices/device_list.h"
#include "tests/support/fake_store.h"
#include "tests/support/fake_system.h"

namespace {

// Checks the text and JSON that list serial devices, the search that asks them in turn for a
// generator, and the text that explains where a port number came from. The fixture sets up one
// device with a stored port number and one found in the catalogue without a number, then fills the
// device list from both. The searches run over that list with scripted ports, and their output and
// messages are collected apart. The record here is the reply that makes a port count as the
// generator. The explanation of the port needs no devices and is checked from a table.
const std::vector<std::uint8_t> kRecord{0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x00,
                                        0x00, 0x00, 0x00, 0x0A, 0xD3};

class DeviceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The number of a port is in its key: "COM2" makes this path port 2.
        m_store.m_strings[{"Ports", "COM2"}] = "/tmp/sim";
        // The node leads on to another path, so the listing shows both: /tmp/sim as the device and
        // /dev/pts/3 as its path.
        m_probe.AddNode("/tmp/sim", "/dev/pts/3");
        // The quote in the by-id name is there to be escaped in the JSON, and the short id 0x43 to
        // be padded to "0043". No stored port names this device, so it has no number.
        m_catalog.m_devices.push_back({"/dev/ttyACM0", "/dev/serial/by-id/usb-Ard\"uino", "",
                                       "Arduino Uno", "", "", 0x2341, 0x43});
        m_probe.AddNode("/dev/ttyACM0");
        m_ports.m_ports["/dev/ttyACM0"];  // silent
        // Comes last, as the list is filled from what the store, the catalogue and the probe hold
        // by then.
        m_list.Refresh();
    }
    // The clock goes on by 10 at each reading and the search is never cancelled, so a silent port
    // is given up without any real waiting.
    int Find(bool bJson) {
        const SFindEnvironment env{
            [this] { return m_nNow += 10; },
            [] { return false; },
            [this](std::string_view text) { m_out += text; },
            [this](std::string_view text) { m_err += text; },
        };
        return RunFind(m_list, m_probe, m_ports, bJson, env);
    }

    CFakeStore m_store;
    CFakeCatalog m_catalog;
    CFakeSystemProbe m_probe;
    CFakeProbePorts m_ports;
    // Declared after the three fakes it is built from: members are constructed in the order of
    // their declaration.
    CDeviceList m_list{m_store, m_catalog, m_probe};
    long long m_nNow = 0;
    std::string m_out, m_err;
};

// The device with a stored number comes first, then the one from the catalogue. In the JSON a
// missing number or USB id is null, but a missing text is an empty string.
TEST_F(DeviceCommandsTest, PortsAsLinesAndAsJson) {
    EXPECT_EQ(PortsText(m_list),
              "/tmp/sim: present, port 2\n/dev/ttyACM0: Arduino Uno (2341:0043), no port number\n");
    EXPECT_EQ(PortsJson(m_list),
              "[{\"device\": \"/tmp/sim\", \"path\": \"/dev/pts/3\", \"port\": 2, \"present\": "
              "true, \"by_id\": \"\", \"description\": \"\", \"manufacturer\": \"\", "
              "\"serial_number\": \"\", \"vid\": null, \"pid\": null},\n {\"device\": "
              "\"/dev/ttyACM0\", \"path\": \"/dev/ttyACM0\", \"port\": null, \"present\": true, "
              "\"by_id\": \"/dev/serial/by-id/usb-Ard\\\"uino\", \"description\": \"Arduino "
              "Uno\", \"manufacturer\": \"\", \"serial_number\": \"\", \"vid\": \"2341\", "
              "\"pid\": \"0043\"}]\n");
}

TEST_F(DeviceCommandsTest, FindPrintsWhatAnswersOrEndsWithOne) {
    struct SCase {
        bool bSimAnswers;
        bool bJson;
        int nExit;
        const char* pOut;
    };
    // A failed search ends with 1 in both forms. As text it leaves the normal output empty; as
    // JSON it puts an object with the error and the exit status there, so a reader of that output
    // still gets valid JSON.
    const SCase cases[] = {
        {true, false, kExitDone, "/tmp/sim port 2\n"},
        {true, true, kExitDone, "{\"device\": \"/tmp/sim\", \"port\": 2}\n"},
        {false, false, kExitNoAnswer, ""},
        {false, true, kExitNoAnswer, "{\"error\": \"No generator answered.\", \"exit\": 1}\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.pOut));
        m_out.clear();
        m_err.clear();
        CFakePort& sim = m_ports.m_ports["/tmp/sim"];
        // A new port takes the place of the old one, so replies left from the case before cannot
        // answer in this one.
        sim = CFakePort();
        if (c.bSimAnswers) {
            // An empty entry stands ahead of the record, so the record is not the first thing in
            // the queue.
            sim.Queue({});
            sim.Queue(kRecord);
        }
        EXPECT_EQ(Find(c.bJson), c.nExit);
        EXPECT_EQ(m_out, c.pOut);
        // The first line of the messages names every port about to be opened, whether or not one
        // answers.
        EXPECT_EQ(m_err.substr(0, m_err.find('\n')), "Will open: /tmp/sim, /dev/ttyACM0.");
        // With no answer both devices are asked, in the order of the list, and the closing message
        // goes to the messages even when JSON was asked for.
        if (!c.bSimAnswers) {
            EXPECT_EQ(m_err,
                      "Will open: /tmp/sim, /dev/ttyACM0.\nAsking /tmp/sim (1 of 2)...\n"
                      "Asking /dev/ttyACM0 (2 of 2)...\nNo generator answered.\n")
                << "each line once";
        }
    }
}

// Where a port that cannot be opened came from, and the way to another where it is missing.
TEST(PortOrigin, SaysWhereThePortCameFromAndHowToChooseAnother) {
    // Expected where the port is missing, and also for the default port when it is present, as
    // nobody has chosen that one.
    const std::string hint =
        "kolvane-ctl: choose the port with --port N|PATH (or KOLVANE_PORT): \"kolvane-ctl ports\" "
        "lists the serial devices and their numbers, \"kolvane-ctl find\" asks them for the "
        "generator.\n";
    // One call of PortOriginText and the whole text it must give; an empty device means that the
    // number names none.
    struct Case {
        EPortSource eSource;
        int nPort;
        const char* device;
        bool bMissing;
        std::string text;
    };
    // A stored port shows the rule: missing, it gives its origin and the hint; present, the origin
    // alone. A port given as a path needs no origin, as the user typed it, so it gives the hint
    // when missing and nothing at all when present.
    const Case cases[] = {
        {EPortSource::kDefault, 1, "/dev/ttyUSB0", false,
         "kolvane-ctl: no port is chosen yet (the panel's settings hold none), so port 1 is used, "
         "which names /dev/ttyUSB0.\n" +
             hint},
        {EPortSource::kStored, 4, "/dev/ttyACM0", true,
         "kolvane-ctl: the port is the panel's stored port 4 (set in its Options), which names "
         "/dev/ttyACM0.\n" +
             hint},
        {EPortSource::kStored, 4, "/dev/ttyACM0", false,
         "kolvane-ctl: the port is the panel's stored port 4 (set in its Options), which names "
         "/dev/ttyACM0.\n"},
        {EPortSource::kNumber, 3, "", true, "kolvane-ctl: --port 3 names no device.\n" + hint},
        {EPortSource::kEnvironment, 2, "/tmp/sim", true,
         "kolvane-ctl: the port is KOLVANE_PORT's, 2, which names /tmp/sim.\n" + hint},
        {EPortSource::kPath, 0, "/dev/ttyUSB7", true, hint},
        {EPortSource::kPath, 0, "/dev/ttyUSB7", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortOriginText(c.eSource, c.nPort, c.device, c.bMissing), c.text);
    }
}

}  // namespace
