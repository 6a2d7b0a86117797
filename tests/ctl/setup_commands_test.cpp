// SPDX-License-Identifier: MIT
// kolvane-ctl's named setups and slot names: the command line, and the runner on a scripted port
// over a setups folder of its own and a fake settings store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ctl/command_line.h"
#include "ctl/ctl_runner.h"
#include "ctl/setup_listing.h"
#include "setups/setup_store.h"
#include "setups/slot_names.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_store.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Parses each line and compares the one command it gives, or the start of the error. The row with
// "../x" shows that the parser passes such a name on unchanged, and the one with 201 characters is
// just over the limit of 200.
TEST(CtlSetupCommandLine, WordsAndNames) {
    struct SCase {
        Args args;
        ECtlCommand eKind;
        const char* pName;
        const char* pError;  // "" when it parses
    };
    // In rows with an error the kind and the name are placeholders that are never compared.
    const std::vector<SCase> kCases{
        {{"setup", "list"}, ECtlCommand::kSetupList, "", ""},
        {{"setup", "save", "ref"}, ECtlCommand::kSetupSave, "ref", ""},
        {{"setup", "load", "1 kHz ref"}, ECtlCommand::kSetupLoad, "1 kHz ref", ""},
        {{"setup", "rm", "status"}, ECtlCommand::kSetupRemove, "status", ""},  // any word
        {{"setup", "save", "../x"}, ECtlCommand::kSetupSave, "../x", ""},
        {{"setup"}, ECtlCommand::kSetupList, "", "setup takes list, save NAME, load NAME or rm"},
        {{"setup", "show"}, ECtlCommand::kSetupList, "", "setup takes list"},
        {{"setup", "load"}, ECtlCommand::kSetupList, "", "setup load needs the setup's NAME"},
        {{"setup", "save", std::string(201, 'x')},
         ECtlCommand::kSetupList,
         "",
         "a name has at most 200 characters"},
        {{"setup", "list", "status"},
         ECtlCommand::kSetupList,
         "",
         "ports, find, serve, watch, setup"},
        {{"save", "3", "--name", "1 kHz ref"}, ECtlCommand::kSave, "1 kHz ref", ""},
        {{"save", "3", "--name="}, ECtlCommand::kSave, "", ""},
        {{"save", "3", "--name"}, ECtlCommand::kSave, "", "--name needs the slot's name"},
        {{"save", "3", "--name", "two\nlines"}, ECtlCommand::kSave, "", "a name is text of one"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.args.back());
        SCtlOptions options;
        std::string error;
        const bool bParsed = ParseCtlCommandLine(c.args, '.', options, error);
        // Parsing must succeed exactly where the row has no error text.
        EXPECT_EQ(bParsed, *c.pError == '\0') << error;
        if (!bParsed) {
            // A search from the back limited to place 0 finds the text only at the very start, so
            // rows may give just the beginning of a long message.
            EXPECT_EQ(error.rfind(c.pError, 0), 0U) << error;
            continue;
        }
        ASSERT_EQ(options.commands.size(), 1U);
        EXPECT_EQ(options.commands[0].eKind, c.eKind);
        EXPECT_EQ(options.commands[0].strName, c.pName);
        // A slot name has a flag of its own, because "--name=" gives an empty name that must
        // differ from no name at all. The setup commands carry a name without the flag.
        EXPECT_EQ(options.commands[0].bName, c.eKind == ECtlCommand::kSave);
    }
}

class CReplyPort : public CFakePort {
public:
    // Leaves the queued replies alone, since a test queues them before the command is run.
    void DropPending() override {}
};

const Bytes kAck{0xD3};
// Square, word 5872, offset 53, amplitude 175, filter 8 kHz, slot 4.
const Bytes kRef{0xD2, 0x04, 0x00, 0x16, 0xF0, 0x35, 0xAF, 0x02, 0x03, 0x0A, 0xD3};
// Sinus, word 7549, offset 0, amplitude 255, filter none, slot 4.
const Bytes kLoud{0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x00, 0xFF, 0x00, 0x03, 0x0A, 0xD3};

// Runs whole command lines against a scripted port, a setups folder of its own and a fake settings
// store. These last from one Run to the next, so one command can load or show what an earlier one
// saved.
class CtlSetupTest : public ::testing::Test {
protected:
    CtlSetupTest() { m_port.m_nState = IPort::kStateReady; }
    // Makes up a path and creates nothing; the random number keeps test programs that run at the
    // same time out of each other's folder.
    static fs::path FreshRoot() {
        std::random_device random;
        return fs::temp_directory_path() / ("kolvane-ctl-setups-" + std::to_string(random()));
    }
    ~CtlSetupTest() override {
        std::error_code ec;
        // The form with an error code does not throw, which matters in a destructor, and a folder
        // that was never created is no error.
        fs::remove_all(m_root, ec);
    }
    // Options and collected text start afresh on each call, so a test compares the output of its
    // last command alone. A line that does not parse fails the test here.
    int Run(const Args& args) {
        m_options = {};
        std::string error;
        EXPECT_TRUE(ParseCtlCommandLine(args, '.', m_options, error)) << error;
        m_strOut.clear();
        m_strErr.clear();
        // The last two entries give the runner the setups and the settings store by address; both
        // are members and outlive it.
        CCtlRunner::SEnvironment env{
            [this] { return m_dNowMs += 10.0; },
            [](int) {},
            [] { return false; },
            [this](std::string_view text) { m_strOut += text; },
            [this](std::string_view text) { m_strErr += text; },
            {},
            [] { return 'A'; },
            &m_setups,
            &m_settings,
        };
        return CCtlRunner(m_port, m_options, env).Run();
    }

    // Must stay ahead of m_setups, which builds its own path from it.
    const fs::path m_root = FreshRoot();
    const setups::CSetupStore m_setups{m_root / "setups"};
    CFakeStore m_settings;
    CReplyPort m_port;
    SCtlOptions m_options;
    double m_dNowMs = 0.0;
    std::string m_strOut, m_strErr;
};

// Saved from one state, loaded onto a louder one: the amplitude comes down first.
TEST_F(CtlSetupTest, SavedThenLoadedAmplitudeDownFirst) {
    m_port.Queue(kRef);
    ASSERT_EQ(Run({"setup", "save", "ref"}), kExitDone) << m_strErr;
    // Saving sends the status query and nothing else: the setup is made from the record that comes
    // back.
    EXPECT_EQ(m_port.TakeWritten(), Bytes{0x3F});
    EXPECT_EQ(m_strOut, "setup saved: ref\n");
    EXPECT_EQ(SetupsText(m_setups),
              "ref: Square, 999.996 Hz, 3.30 V, offset -1.00 V, 8 kHz filter\n");

    m_port.Queue(kLoud);
    // One acknowledgement for each of the five commands that follow the query: amplitude, wave
    // with its frequency, frequency, filter and offset.
    for (int i = 0; i < 5; ++i) m_port.Queue(kAck);
    ASSERT_EQ(Run({"setup", "load", "ref"}), kExitDone) << m_strErr;
    // Status, then amplitude 175, wave 4 with the held 999.901 Hz (word 5871 at its clock), the
    // setup's frequency (word 5872, the one it was saved from), filter, offset.
    const Bytes written = m_port.TakeWritten();
    // The 16 bytes fall into 0x3F; 56 AF; 34 with 53 00 16 EF; 53 00 16 F0; 46 02; 4F 35.
    // Amplitude 175 goes ahead of the new wave because the generator still stands at 255, so the
    // wave never starts at the louder level.
    const Bytes expected{0x3F, 0x56, 0xAF, 0x34, 0x53, 0x00, 0x16, 0xEF,
                         0x53, 0x00, 0x16, 0xF0, 0x46, 0x02, 0x4F, 0x35};
    EXPECT_EQ(written, expected);
    // Searched for and not compared whole, as the load may print other lines besides this one.
    EXPECT_NE(m_strOut.find("setup loaded: ref\n"), std::string::npos) << m_strOut;

    // A setup that does not exist is a mistake in the command line, so it has the exit status for
    // wrong use.
    EXPECT_EQ(Run({"setup", "load", "missing"}), kExitUsage);
    EXPECT_EQ(m_strErr, "kolvane-ctl: no setup named \"missing\"\n");
    EXPECT_TRUE(m_port.TakeWritten().empty()) << "nothing goes out for a setup not there";
}

TEST_F(CtlSetupTest, SlotNamesSavedAndShownByStatus) {
    m_port.Queue(kAck);
    ASSERT_EQ(Run({"save", "4", "--name", "1 kHz ref"}), kExitDone) << m_strErr;
    // SlotName counts from 0, so the slot typed as 4 is found at 3, the same number the record
    // carries.
    EXPECT_EQ(setups::SlotName(m_settings, 3), "1 kHz ref");
    EXPECT_NE(m_strOut.find("memory 4 named: 1 kHz ref\n"), std::string::npos) << m_strOut;
    m_port.TakeWritten();
    m_port.Queue(kRef);  // slot 4
    ASSERT_EQ(Run({"status"}), kExitDone);
    EXPECT_NE(m_strOut.find("memory: 4\nmemory name: 1 kHz ref\n"), std::string::npos) << m_strOut;
    // The save that did not go through names nothing.
    m_settings.m_strings.clear();
    // No acknowledgement is queued, so the save times out. The name must be stored after the
    // generator's answer and not before it, or slot 2 would carry a name for contents it never
    // got.
    EXPECT_EQ(Run({"save", "2", "--name", "lost"}), kExitNoAnswer);
    EXPECT_EQ(setups::SlotName(m_settings, 1), "");
}

TEST_F(CtlSetupTest, ListAsJson) {
    std::string error;
    // The numbers stand for wave, frequency, amplitude, offset and filter: 6 is listed as Serial,
    // which is why 9600 has the unit Bd, and 255 as 4.81 V. The quotes in the name have to be
    // escaped in the JSON.
    ASSERT_TRUE(m_setups.Save("ref \"quoted\"", {6, 9600.0, 255, 0, 0}, error));
    fs::create_directories(m_root / "setups");
    { std::ofstream(m_root / "setups" / "bad.setup") << "Wave = Square\n"; }
    // The second file has no name in it, so it is listed under "broken" with its problem, and the
    // good setup is still shown beside it.
    EXPECT_EQ(SetupsJson(m_setups),
              "{\"folder\": \"" + (m_root / "setups").string() +
                  "\", \"setups\": [{\"name\": \"ref \\\"quoted\\\"\", \"wave\": \"Serial\", "
                  "\"frequency\": 9600, \"unit\": \"Bd\", \"amplitude\": 4.81, \"offset\": 0, "
                  "\"filter\": \"None\"}], \"broken\": [{\"file\": \"bad.setup\", \"problem\": "
                  "\"Name is missing\"}]}\n");
}

}  // namespace
