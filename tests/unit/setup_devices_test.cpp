// SPDX-License-Identifier: MIT
// The serial devices in Options: the port's device as the number is typed, the list and its
// choices, the diagnosis line and "Find generator", on a fake system and fake ports.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/fake_system.h"
#include "tests/unit/panel_fixture.h"
#include "ui/setup_dlg.h"

namespace {

// A complete record with word 7549 and zero for offset, amplitude, filter and memory. It serves
// here as the answer that tells a generator from a silent device.
const Bytes kRecord{0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x00, 0x00, 0x00, 0x00, 0x0A, 0xD3};

// Runs the real Options dialog over a fake store, catalog, probe and ports. The base receives the
// address of m_runner before that member is constructed, so the runner may not be used until SetUp
// calls Start. The services point at the members above it, which must stay declared first.
class SetupDevicesTest : public PanelTest {
protected:
    SetupDevicesTest() : PanelTest(&m_runner) {}
    void SetUp() override {
#ifdef _WIN32
        // Windows ports are COM1..COM20 by number; no [Ports] entry names a device there.
        GTEST_SKIP() << "[Ports] entries name devices only where devices are paths";
#endif
        // Three numbers get a device each: one that never answers, one locked by another process
        // and one with a generator. Each path is a link to a /dev/pts node, and the lock is
        // entered under that node, so it is found only by following the link.
        m_store.m_strings[{"Ports", "COM1"}] = "/tmp/silent";
        m_store.m_strings[{"Ports", "COM2"}] = "/tmp/held";
        m_store.m_strings[{"Ports", "COM3"}] = "/tmp/sim";
        m_probe.AddNode("/tmp/silent", "/dev/pts/1");
        m_probe.AddNode("/tmp/held", "/dev/pts/2");
        m_probe.AddNode("/tmp/sim", "/dev/pts/3");
        m_probe.m_locks["/dev/pts/2"] = {ELockState::kHeld, 4711, "sleep", "/x/LCK..pts_2", ""};
        // Indexing the map creates the port. This one has nothing queued and stays silent, while
        // the third gives an empty read first and the record on the read after it.
        m_ports.m_ports["/tmp/silent"];
        m_ports.m_ports["/tmp/held"];
        m_ports.m_ports["/tmp/sim"].Queue({});  // nothing pending
        m_ports.m_ports["/tmp/sim"].Queue(kRecord);
        m_port.m_nDefaultState = IPort::kStateNoPort;  // the panel has no port of its own
        Start();
    }
    // Opens Options and plays the user; returns how the dialog was closed.
    int Options(std::function<int(CFakeWindow&)> play) {
        // Stays IDCANCEL if the dialog never opens. The script refers to this local and to play,
        // so it may run only during the Click below.
        int nResult = IDCANCEL;
        m_window.m_modalScript = [&](CDialog&, CFakeWindow& child) {
            nResult = play(child);
            return nResult;
        };
        m_window.Click(res::IDC_OPTIONS);
        return nResult;
    }
    // Ticks the dialog, 10 ms of the clock a tick, until the search has ended.
    static long long RunSearch(CFakeWindow& child, long long& nNow) {
        // Measures the search on the fake clock, which moves just before each tick. The search is
        // over when the dialog has stopped its timer; the limit of 1000 ticks, 10 seconds of that
        // clock, keeps a search that never ends from hanging the test.
        const long long nStart = nNow;
        child.Click(res::IDC_SETUP_FIND);
        for (int i = 0; i < 1000 && child.m_timers.count(CDeviceSection::kSearchTimerId); ++i) {
            nNow += 10;
            child.Tick();
        }
        return nNow - nStart;
    }

    CFakeCatalog m_catalog;
    CFakeSystemProbe m_probe;
    CFakeProbePorts m_ports;
    long long m_nNow = 5000;
    CSetupRunner m_runner{
        SSetupServices{&m_store, &m_catalog, &m_probe, &m_ports, [this] { return m_nNow; }}};
};

TEST_F(SetupDevicesTest, FindGeneratorTakesTheAnsweringDeviceAndOkStoresItsNumber) {
    std::string plan, progress, line, list;
    long long nTook = 0;
    const int nResult = Options([&](CFakeWindow& child) {
        // The first click only announces the plan, and opening waits for the ticks. The same
        // button cancels while a search is running.
        child.Click(res::IDC_SETUP_FIND);
        plan = child.GetText(res::IDC_SETUP_PROGRESS);  // before anything is opened
        EXPECT_TRUE(m_ports.m_opened.empty());
        child.Click(res::IDC_SETUP_FIND);  // cancels
        EXPECT_EQ(child.GetText(res::IDC_SETUP_PROGRESS), "Search cancelled.");
        // Forgets the cancelled run, so the list of opened devices compared below belongs to the
        // full search alone.
        m_ports.m_opened.clear();
        nTook = RunSearch(child, m_nNow);
        progress = child.GetText(res::IDC_SETUP_PROGRESS);
        line = child.GetText(res::IDC_SETUP_PORT_DEVICE);
        list = child.GetText(res::IDC_SETUP_DEVICE);
        EXPECT_EQ(child.GetText(res::IDC_SETUP_PORT), "3");
        EXPECT_EQ(child.GetText(res::IDC_SETUP_FIND), "Find generator");
        child.Click(IDOK);
        return child.m_nEndResult;
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(plan,
              "Will open: /tmp/silent, /tmp/sim. Held by another program, not opened: "
              "/tmp/held.");
    EXPECT_EQ(progress, "The generator answers on /tmp/sim. Port 3.");
    EXPECT_EQ(line, "/tmp/sim: present");
    EXPECT_EQ(list, "/tmp/sim: present, port 3") << "the list on the number found";
    EXPECT_EQ(m_ports.m_opened, (std::vector<std::string>{"/tmp/silent", "/tmp/sim"}));
    // One "?" in total, over both searches: the cancelled one wrote nothing. The held device is
    // neither opened nor written to, since that would disturb the program using it.
    EXPECT_EQ(m_ports.m_ports["/tmp/silent"].TakeWritten(), Bytes{0x3F});
    EXPECT_EQ(m_ports.m_ports["/tmp/held"].TakeWritten(), Bytes{});
    // Covers the silent device's timeout and the answer of the next one: at most 150 ticks of 10
    // ms.
    EXPECT_LE(nTook, 1500);
    EXPECT_EQ(m_store.GetProfileInt("Kolvane", "Port", 0), 3);
    EXPECT_EQ(m_dlg.Session().Port(), 3);
}

TEST_F(SetupDevicesTest, ThePortLineAndTheDiagnosisFollowTheTypedNumber) {
    // Port 5 has no [Ports] entry and falls back to /dev/ttyUSB4, one below its number. The node
    // exists but is not accessible, which must read as a permission problem and not as a missing
    // device.
    SDeviceNode& denied = m_probe.AddNode("/dev/ttyUSB4");
    denied.bAccessible = false;
    denied.strGroup = "dialout";
    struct SCase {
        const char* pTyped;
        const char* pLine;
        const char* pDiagnosis;
        const char* pList;  // the list stays on the number's entry, or shows none
    };
    // Ports 2 and 3 come from entries, 4 and 5 from the fallback. Port 4 maps to /dev/ttyUSB3,
    // which does not exist, so the list has nothing to show for it. 21 is out of range and x is no
    // number; both blank all three texts.
    const SCase cases[] = {
        {"3", "/tmp/sim: present", "", "/tmp/sim: present, port 3"},
        {"2", "/tmp/held: present", "/tmp/held is held by sleep (pid 4711).",
         "/tmp/held: present, port 2"},
        {"4", "/dev/ttyUSB3: not present",
         "No such device: /dev/ttyUSB3. Present: /tmp/silent, /tmp/held, /tmp/sim, "
         "/dev/ttyUSB4.",
         ""},
        {"5", "/dev/ttyUSB4: present",
         "Permission denied: /dev/ttyUSB4 belongs to the group \"dialout\". Join it with: sudo "
         "adduser ada dialout, then log out and in again.",
         "/dev/ttyUSB4: present, port 5"},
        {"21", "", "", ""},
        {"x", "", "", ""},
    };
    Options([&](CFakeWindow& child) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.pTyped);
            // Typed without leaving the field or pressing OK, so the texts have to follow the edit
            // itself. All cases share one dialog, so each must also clear what the last one
            // showed.
            child.TypeLive(res::IDC_SETUP_PORT, c.pTyped);
            EXPECT_EQ(child.GetText(res::IDC_SETUP_PORT_DEVICE), c.pLine);
            EXPECT_EQ(child.GetText(res::IDC_SETUP_DIAGNOSIS), c.pDiagnosis);
            EXPECT_EQ(child.GetText(res::IDC_SETUP_DEVICE), c.pList);
        }
        return IDCANCEL;
    });
}

TEST_F(SetupDevicesTest, ChoosingADeviceThatNoNumberNamesGivesItOne) {
    // The catalog knows the device by two paths, and the probe resolves the by-id link to
    // /dev/ttyACM0. The list shows the short path, but the by-id path is stored, as it stays with
    // the device when ttyACM numbers change.
    m_catalog.m_devices.push_back({"/dev/ttyACM0", "/dev/serial/by-id/usb-Arduino-if00", "",
                                   "Arduino Uno", "", "", 0x2341, 0x43});
    m_probe.AddNode("/dev/ttyACM0");
    m_probe.AddNode("/dev/serial/by-id/usb-Arduino-if00", "/dev/ttyACM0");
    std::vector<std::string> items;
    Options([&](CFakeWindow& child) {
        items = child.Control(res::IDC_SETUP_DEVICE).items;
        // Index 3 is the fourth item, the one without a number. Ports 1 to 3 are taken by entries,
        // so it gets 4; the entry is written to the store when OK is clicked.
        child.Choose(res::IDC_SETUP_DEVICE, 3);
        EXPECT_EQ(child.GetText(res::IDC_SETUP_PORT), "4");
        EXPECT_EQ(child.GetText(res::IDC_SETUP_PORT_DEVICE),
                  "/dev/serial/by-id/usb-Arduino-if00: Arduino Uno (2341:0043), present");
        child.Click(IDOK);
        return child.m_nEndResult;
    });
    EXPECT_EQ(items,
              (std::vector<std::string>{"/tmp/silent: present, port 1",
                                        "/tmp/held: present, port 2", "/tmp/sim: present, port 3",
                                        "/dev/ttyACM0: Arduino Uno (2341:0043), no port number"}));
    EXPECT_EQ(m_store.GetProfileString("Ports", "COM4", ""), "/dev/serial/by-id/usb-Arduino-if00");
    EXPECT_EQ(m_store.GetProfileInt("Kolvane", "Port", 0), 4);
}

TEST_F(SetupDevicesTest, ATypedPathIsTakenOnOk) {
    Options([&](CFakeWindow& child) {
        // The probe has no such node, and the path is still accepted: it gets the first number
        // without an entry, 4, just as a chosen device does.
        child.TypeLive(res::IDC_SETUP_DEVICE, "/dev/ttyS3");
        child.Click(IDOK);
        return child.m_nEndResult;
    });
    EXPECT_EQ(m_store.GetProfileString("Ports", "COM4", ""), "/dev/ttyS3");
    EXPECT_EQ(m_store.GetProfileInt("Kolvane", "Port", 0), 4);
}

}  // namespace
