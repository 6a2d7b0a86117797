// SPDX-License-Identifier: MIT
// The devices the setup dialog offers and the port numbers they get.
#include "devices/device_list.h"

#include <gtest/gtest.h>

#include "devices/diagnosis.h"
#include "devices/listed_catalog.h"
#include "tests/support/fake_store.h"
#include "tests/support/fake_system.h"

namespace {

// Checks how serial devices are listed, numbered and remembered under [Ports]. A fake catalog
// plays the system's list of devices, a fake probe tells which paths exist and where links lead,
// and a fake store holds the entries. CDeviceList joins the three on Refresh, and Choose or
// ChooseTyped then returns a port number, writing an entry when no port names the device yet. The
// last test covers the catalog that adds the devices named in [Ports] to those of the system.
const char* const kById1 = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";

class DeviceListTest : public ::testing::Test {
protected:
    // The list is built from the three fakes, so m_list must stay the last member: members are
    // initialised in the order of their declaration.
    DeviceListTest() : m_list(m_store, m_catalog, m_probe) {}
    void SetUp() override {
#ifdef _WIN32
        // Windows ports are COM1..COM20 by number; no [Ports] entry names a device there.
        GTEST_SKIP() << "[Ports] entries name devices only where devices are paths";
#endif
    }
    // One adapter has to be entered in both fakes: in the catalog, so that it is listed, and in
    // the probe, so that its path exists. The by-id and by-path names become links to the path,
    // which lets another name be recognised as the same device.
    void AddAdapter(const std::string& path, const std::string& byId, const std::string& byPath) {
        m_catalog.m_devices.push_back(
            {path, byId, byPath, "USB Serial", "QinHeng", "", 0x1a86, 0x7523});
        m_probe.AddNode(path);
        if (!byId.empty()) m_probe.AddNode(byId, path);
        if (!byPath.empty()) m_probe.AddNode(byPath, path);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const SDeviceEntry& e : m_list.Entries()) texts.push_back(CDeviceList::EntryText(e));
        return texts;
    }
    // Returns an empty text when the port has no entry of its own.
    std::string Stored(int nPort) {
        return m_store.GetProfileString("Ports", "COM" + std::to_string(nPort), "");
    }

    CFakeStore m_store;
    CFakeCatalog m_catalog;
    CFakeSystemProbe m_probe;
    CDeviceList m_list;
};

TEST_F(DeviceListTest, ListsWhatIsPresentAndWhatThePortsEntriesName) {
    AddAdapter("/dev/ttyUSB0", kById1, "");
    AddAdapter("/dev/ttyACM0", "", "");
    m_probe.AddNode("/tmp/sim-link", "/dev/pts/7");  // the system lists no pseudo-terminal
    m_store.m_strings[{"Ports", "COM3"}] = "/tmp/sim-link";
    m_store.m_strings[{"Ports", "COM4"}] = "/dev/ttyUSB9";
    m_list.Refresh();
    // Numbered ports come first in order of number, and a device without one goes last.
    // /dev/ttyUSB0 has port 1 without any entry, since that is the port's default name.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "/dev/ttyUSB0: USB Serial (1a86:7523), port 1",
                           "/tmp/sim-link: present, port 3",
                           "/dev/ttyUSB9: not present, port 4",
                           "/dev/ttyACM0: USB Serial (1a86:7523), no port number",
                       }));
    EXPECT_EQ(m_list.PortLine(1), "/dev/ttyUSB0: USB Serial (1a86:7523), present");
    // Port 2 has no entry either, so its line falls back to the default name, which no device
    // answers to here.
    EXPECT_EQ(m_list.PortLine(2), "/dev/ttyUSB1: not present");
    EXPECT_EQ(m_list.PortLine(3), "/tmp/sim-link: present");
    // 21 lies past the last port and gives an empty line.
    EXPECT_EQ(m_list.PortLine(21), "");
}

TEST_F(DeviceListTest, ADeviceWithoutANumberGetsTheFirstThatNamesNothingPresent) {
    struct SCase {
        const char* pName;
        bool bTwinAdapters;  // a second adapter with the same by-id name
        const char* pStored;
    };
    const SCase cases[] = {
        {"by-id preferred", false, kById1},
        {"by-path when two share the by-id name", true, "/dev/serial/by-path/pci-0:1.2-port0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        // The fixture is shared by both cases, so catalog, nodes and entries all have to go; a
        // leftover entry for COM3 would name the adapter from the start.
        m_catalog.m_devices.clear();
        m_probe.m_nodes.clear();
        m_store.m_strings.clear();
        AddAdapter("/dev/ttyUSB0", "", "");  // port 1 names it by default
        m_probe.AddNode("/tmp/sim-link", "/dev/pts/7");
        m_store.m_strings[{"Ports", "COM2"}] = "/tmp/sim-link";  // present: taken
        AddAdapter("/dev/ttyACM3", kById1, "/dev/serial/by-path/pci-0:1.2-port0");
        // The twin makes the by-id name ambiguous, so the entry must use the by-path name, which
        // differs between the two.
        if (c.bTwinAdapters) AddAdapter("/dev/ttyACM4", kById1, "/dev/serial/by-path/pci-0:1.3");
        m_list.Refresh();
        const auto& entries = m_list.Entries();
        const auto it = std::find_if(entries.begin(), entries.end(), [](const SDeviceEntry& e) {
            return e.strSystemPath == "/dev/ttyACM3";
        });
        ASSERT_NE(it, entries.end());
        // 0 means that no port names the device yet.
        EXPECT_EQ(it->nPort, 0);
        // Ports 1 and 2 name devices that are present, so 3 is the first free one: its default
        // name leads to nothing here.
        EXPECT_EQ(m_list.Choose(static_cast<std::size_t>(it - entries.begin())), 3);
        EXPECT_EQ(Stored(3), c.pStored);
        // The list knows the new entry at once, without another Refresh.
        EXPECT_EQ(m_list.PortLine(3), std::string(c.pStored) + ": USB Serial (1a86:7523), present");
    }
}

TEST_F(DeviceListTest, ANamedDeviceKeepsItsNumberAndNothingIsWritten) {
    AddAdapter("/dev/ttyUSB0", kById1, "");
    m_list.Refresh();
    EXPECT_EQ(m_list.Choose(0), 1);
    EXPECT_EQ(m_list.ChooseTyped(kById1), 1);  // another name of the same device
    // Neither choice above may write, because port 1 already names the device by default.
    EXPECT_EQ(m_store.m_nWrites, 0);
    // Port 2 is free since /dev/ttyUSB1, its default, is absent. The typed path is stored as it
    // stands, though no such node exists.
    EXPECT_EQ(m_list.ChooseTyped("/dev/ttyS4"), 2);  // a typed path that nothing names
    EXPECT_EQ(Stored(2), "/dev/ttyS4");
}

}  // namespace

namespace {

// A port that cannot be opened is told of the devices the list shows present: an emulator's
// terminal named in [Ports] among them, which the system does not list.
TEST_F(DeviceListTest, ListedCatalogNamesThePortsEntriesThatAreThere) {
    AddAdapter("/dev/ttyUSB0", "", "");
    m_probe.AddNode("/tmp/sim-link", "/dev/pts/7");
    m_store.m_strings[{"Ports", "COM3"}] = "/tmp/sim-link";
    m_store.m_strings[{"Ports", "COM4"}] = "/dev/ttyUSB9";  // not there
    CListedDeviceCatalog listed(m_store, m_catalog, m_probe);
    std::vector<std::string> paths;
    for (const SSerialDevice& device : listed.PresentDevices()) paths.push_back(device.strPath);
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/ttyUSB0", "/tmp/sim-link"}));

    // With the system's own list empty, the terminal named under COM3 must still count as present,
    // and the advice must name it instead of saying that there is nothing.
    m_catalog.m_devices.clear();
    const std::string text =
        DiagnoseDevice("/dev/ttyUSB9", EOpenFailure::kMissing, m_probe, listed.PresentDevices());
    EXPECT_EQ(text.find("No serial device is present"), std::string::npos) << text;
    EXPECT_NE(text.find("/tmp/sim-link"), std::string::npos) << text;
}

}  // namespace
