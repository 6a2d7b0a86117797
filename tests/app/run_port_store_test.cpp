// SPDX-License-Identifier: MIT
// The port of the command line over the stored settings: what the panel reads, and that
// nothing of it is written.
#include "app/run_port_store.h"

#include <gtest/gtest.h>

#include "tests/support/fake_store.h"

namespace {

CFakeStore storedSettings() {
    CFakeStore store;
    store.m_ints[{"Kolvane", "Port"}] = 2;
    store.m_ints[{"Kolvane", "SentChar"}] = 66;
    store.m_strings[{"Ports", "COM4"}] = "/dev/pts/9";
    return store;
}

TEST(RunPortStoreTest, CommandLinePortStandsInForTheStoredOne) {
    struct SCase {
        const char* pArgument;
        int nRunPort;
        const char* pDeviceOfRunPort;  // what [Ports] COMn reads for the run port
    };
    const SCase cases[] = {
        {"7", 7, ""},                     // a number: that number, its device untouched
        {"/dev/pts/9", 4, "/dev/pts/9"},  // a path a [Ports] entry names: that entry's number
        {"/dev/ttyUSB2", 3, ""},          // the default device of port 3
        {"/dev/pts/5", 2, "/dev/pts/5"},  // named by no number: stands in for the stored port
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pArgument);
        CFakeStore store = storedSettings();
        CRunPortStore run(store, c.pArgument);
        EXPECT_TRUE(run.IsUsable());
        EXPECT_EQ(run.GetProfileInt("Kolvane", "Port", 1), c.nRunPort);
        EXPECT_EQ(run.GetProfileString("Ports", "COM" + std::to_string(c.nRunPort), ""),
                  c.pDeviceOfRunPort);
        EXPECT_EQ(run.GetProfileInt("Kolvane", "SentChar", 65), 66);
        EXPECT_EQ(run.GetProfileString("Ports", "COM4", ""), "/dev/pts/9");
        EXPECT_EQ(store.m_nWrites, 0);
        EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 0), 2);
    }
}

TEST(RunPortStoreTest, AnUnusableStoredPortGivesPathThePortOne) {
    CFakeStore store;
    store.m_ints[{"Kolvane", "Port"}] = 30;
    CRunPortStore run(store, "/tmp/sim-link");
    EXPECT_EQ(run.GetProfileInt("Kolvane", "Port", 1), 1);
    EXPECT_EQ(run.GetProfileString("Ports", "COM1", ""), "/tmp/sim-link");
}

// The user's own choice in Options is stored and read back as usual from then on.
TEST(RunPortStoreTest, AConfirmedPortIsWrittenAndCountsAgain) {
    CFakeStore store = storedSettings();
    CRunPortStore run(store, "7");
    EXPECT_TRUE(run.WriteProfileInt("Kolvane", "Port", 5));
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 0), 5);
    EXPECT_EQ(run.GetProfileInt("Kolvane", "Port", 1), 5);

    // As Options writes: both values in one write of the store underneath.
    CFakeStore batchStore = storedSettings();
    CRunPortStore batchRun(batchStore, "7");
    const SProfileInt values[] = {{"Port", 6}, {"SentChar", 66}};
    EXPECT_TRUE(batchRun.WriteProfileInts("Kolvane", values));
    EXPECT_EQ(batchStore.m_nBatches, 1);
    EXPECT_EQ(batchRun.GetProfileInt("Kolvane", "Port", 1), 6);
}

}  // namespace
