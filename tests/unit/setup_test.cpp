// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/unit/panel_fixture.h"
#include "ui/setup_dlg.h"

namespace {

// The user's part in one modal run of the setup dialog.
struct SUserInput {
    const char* port = nullptr;  // nullptr: leave the field as shown
    // nullptr leaves this field as shown too, whereas any text, even an invalid one, is typed in.
    const char* serialChar = nullptr;
    bool bCancel = false;
};

// Global, so it is fully constructed before a fixture hands its address to PanelTest; the tests of
// this class share it.
CSetupRunner g_runner;

class SetupTest : public PanelTest {
protected:
    SetupTest() : PanelTest(&g_runner) {}
    // The tick sends the first "?", which is dropped from the log but stays unanswered, so each
    // test begins with the record wait running. The opening of port 1 is forgotten as well.
    void SetUp() override {
        Start();
        m_window.Tick();
        m_port.TakeWritten();
        m_port.m_opens.clear();
    }
    // Opens Options, plays the input, and reports what the fields showed and what closed it.
    int Options(SUserInput input) {
        m_window.m_modalScript = [&](CDialog&, CFakeWindow& child) {
            m_strShownPort = child.GetText(res::IDC_SETUP_PORT);
            m_strShownChar = child.GetText(res::IDC_SETUP_SERIAL_CHAR);
            if (input.port) child.Type(res::IDC_SETUP_PORT, input.port);
            if (input.serialChar) child.Type(res::IDC_SETUP_SERIAL_CHAR, input.serialChar);
            m_window.Tick();  // the poll timer keeps ticking behind the dialog
            if (input.bCancel) return IDCANCEL;
            child.Click(IDOK);
            m_childMessages = child.m_messages;
            m_nChildFocus = child.m_nFocus;
            // An end result of 0 means that OK was refused and the dialog is still open. The
            // script then cancels, because a modal run has to end somehow.
            return child.m_nEndResult == 0 ? IDCANCEL : child.m_nEndResult;
        };
        m_window.Click(res::IDC_OPTIONS);
        return 0;
    }
    // Indexing the map gives 0 for an entry that was never written, so a 0 here can also mean
    // absent.
    int Stored(const char* entry) { return m_store.m_ints[{"Kolvane", entry}]; }

    std::string m_strShownPort, m_strShownChar;
    std::vector<CFakeWindow::SMessage> m_childMessages;
    int m_nChildFocus = 0;
};

TEST_F(SetupTest, ValidatesPortThenSerialCharacterAndStopsAtTheFirstFailure) {
    struct Case {
        const char* port;
        const char* serialChar;
        bool bAccepted;
        int nFocus;
        const char* message;
    };
    // The rows sit on both sides of each limit: 0 and 21 fail for the port while 1 and 20 pass,
    // and -1 and 256 fail for the character while 0 and 255 pass. In the third row both fields are
    // wrong, and the one message about the port shows that checking stopped there.
    const Case cases[] = {
        {"0", "65", false, res::IDC_SETUP_PORT, "Please enter an integer between 1 and 20."},
        {"21", "65", false, res::IDC_SETUP_PORT, "Please enter an integer between 1 and 20."},
        {"x", "-1", false, res::IDC_SETUP_PORT, "Please enter an integer."},
        {"1", "-1", false, res::IDC_SETUP_SERIAL_CHAR,
         "Please enter an integer between 0 and 255."},
        {"1", "256", false, res::IDC_SETUP_SERIAL_CHAR,
         "Please enter an integer between 0 and 255."},
        {"1", "0", true, 0, nullptr},
        {"20", "255", true, 0, nullptr},
    };
    for (const Case& c : cases) {
        // The rows share one panel and store, so the count starts again for each. An accepted row
        // writes two values, port and character; a refused one must write neither, even if its
        // port was valid.
        m_store.m_nWrites = 0;
        Options({c.port, c.serialChar});
        if (c.bAccepted) {
            EXPECT_TRUE(m_childMessages.empty()) << c.port << "/" << c.serialChar;
            EXPECT_EQ(m_store.m_nWrites, 2);
        } else {
            ASSERT_EQ(m_childMessages.size(), 1u) << c.port << "/" << c.serialChar;
            EXPECT_EQ(m_childMessages[0].text, c.message);
            EXPECT_EQ(m_nChildFocus, c.nFocus);
            EXPECT_EQ(m_store.m_nWrites, 0);
        }
    }
}

TEST_F(SetupTest, CancelLeavesPanelSettingsAndLinkUntouched) {
    // Both typed values are valid and differ from the current 1 and 65, so anything taken over
    // despite the cancel would show up below.
    Options({"5", "66", true});
    EXPECT_EQ(m_strShownPort, "1");
    EXPECT_EQ(m_strShownChar, "65");
    EXPECT_EQ(m_dlg.Session().Port(), 1);
    EXPECT_EQ(m_dlg.Session().State().nSerialChar, 65);
    EXPECT_EQ(m_store.m_nWrites, 0);
    EXPECT_TRUE(m_port.m_opens.empty());
}

TEST_F(SetupTest, OkWithTheSamePortWritesBothAndReopensOnlyALinkThatIsNotReady) {
    Options({"1", "66"});
    EXPECT_EQ(Stored("Port"), 1);
    EXPECT_EQ(Stored("SentChar"), 66);
    EXPECT_EQ(m_dlg.Session().State().nSerialChar, 66);
    EXPECT_TRUE(m_port.m_opens.empty()) << "a ready link is left as it is";
    EXPECT_EQ(m_port.TakeWritten(), Bytes{}) << "a new character goes out with the next send";

    // The device went away; the user plugs it back in and confirms the same number.
    LoseDevice();
    ASSERT_EQ(Text(res::IDC_PORT_STATUS), "Not ready!");
    // Reopening now succeeds. The number is unchanged, so only the link's state can be the reason
    // for the single open that follows.
    m_port.m_nDefaultState = IPort::kStateReady;
    Options({"1", "66"});
    EXPECT_EQ(m_port.m_opens, std::vector<int>{1});
    EXPECT_TRUE(m_dlg.Session().State().bReady);
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Ready...");
}

// A confirmation is one write of both values; one that does not land is said, naming the
// file and the reason, and the session goes on with what the user confirmed.
TEST_F(SetupTest, ASaveThatDoesNotLandIsSaidAndTheNewValuesAreUsed) {
    // This first save succeeds and leaves port 1 in the store, the value that must survive the
    // failing save below.
    Options({"1", "66"});
    EXPECT_EQ(m_store.m_nBatches, 1) << "one write per confirmation";
    EXPECT_TRUE(m_window.m_messages.empty());

    // From here on writes fail. Port 5 is made ready so that the new values can be seen in use
    // even though they are not stored.
    m_store.m_strWriteError = "Operation not permitted";
    m_port.m_stateFor[5] = IPort::kStateReady;
    Options({"5", "67"});
    ASSERT_EQ(m_window.m_messages.size(), 1u);
    EXPECT_EQ(m_window.m_messages[0].text,
              "The settings could not be saved in /home/user/.config/Brevkon/kolvane.conf: "
              "Operation not permitted.\nPort 5 and serial character 67 are in use until the "
              "program ends.");
    EXPECT_EQ(m_window.m_messages[0].owner, EOwner::kWindow);
    // The store still holds the earlier save while the session already runs on port 5; the two
    // differ until a later save succeeds.
    EXPECT_EQ(Stored("Port"), 1) << "nothing claimed saved";
    EXPECT_EQ(m_dlg.Session().Port(), 5);
    EXPECT_EQ(m_dlg.Session().State().nSerialChar, 67);
    EXPECT_EQ(m_port.m_opens, std::vector<int>{5});
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Ready...");
}

// A generator heard on the old port is not heard on a missing one: "Not ready!" never stands
// beside "ON". A radio clicked then says so and shows again what the generator last reported.
TEST_F(SetupTest, AMissingPortShowsTheGeneratorOffAndRadiosKeepItsState) {
    // The first byte, 4, is the wave and lights radio 1004. The last two are filter 2, radio 1010,
    // and memory 5, which counts from zero and so is slot 6, radio 1017.
    m_port.Queue(Record({0x04, 0x00, 0x16, 0xF0, 0x00, 0x00, 0x02, 0x05}));
    m_window.Tick();
    ASSERT_EQ(Text(res::IDC_GENERATOR_STATUS), "ON  ");
    m_port.m_stateFor[12] = IPort::kStateNoPort;
    Options({"12", nullptr});
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Not ready!");
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF ");
    struct Case {
        int nClicked;
        int nShown;  // the generator's: Square, filter 2, slot 6
        bool bSaysDisconnected;
    };
    // One click in each radio group. Only the wave click gives a message; the filter and memory
    // clicks go back without one. In all three the clicked radio must not stay checked, since the
    // generator never received the change.
    for (const Case& c :
         {Case{1001, 1004, true}, Case{1008, 1010, false}, Case{1013, 1017, false}}) {
        m_window.m_messages.clear();
        m_window.ClickRadio(c.nClicked);
        ASSERT_EQ(m_window.m_messages.size(), c.bSaysDisconnected ? 1u : 0u) << c.nClicked;
        if (c.bSaysDisconnected) {
            EXPECT_EQ(m_window.m_messages[0].text, "Disconnected!");
        }
        EXPECT_FALSE(Checked(c.nClicked)) << c.nClicked;
        EXPECT_TRUE(Checked(c.nShown)) << c.nClicked;
    }
    // Checked once after the loop, so it covers all three clicks.
    EXPECT_TRUE(m_port.TakeWritten().empty());
}

TEST_F(SetupTest, ADifferentPortReopensAndShowsItsState) {
    // Opening port 12 fails and gives a reason. The number is stored all the same, and the reason
    // becomes the tool tip of the status text.
    m_port.m_stateFor[12] = IPort::kStateNoPort;
    m_port.m_strReason = "No port configured for COM12.";
    Options({"12", nullptr});
    EXPECT_EQ(m_port.m_opens, std::vector<int>{12});
    EXPECT_EQ(Stored("Port"), 12);
    EXPECT_FALSE(m_dlg.Session().State().bReady);
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Not ready!");
    EXPECT_EQ(m_window.Control(res::IDC_PORT_STATUS).toolTip, "No port configured for COM12.");

    // Port 3 has no state of its own set, so it gets the default, ready. The list of opens grows
    // to 12 and 3, one for each confirmation.
    Options({"3", nullptr});
    EXPECT_EQ(m_port.m_opens, (std::vector<int>{12, 3}));
    EXPECT_TRUE(m_dlg.Session().State().bReady);
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Ready...");
}

TEST_F(SetupTest, PortFieldExplainsWhyThePortIsNotOpen) {
    m_port.m_stateFor[4] = IPort::kStateNoPort;
    m_port.m_strReason = "/dev/ttyUSB3 is held by another program.";
    // The first run moves the panel to the port that fails. The reason can be seen only when the
    // dialog is opened again, and Options does not report tool tips, hence the separate script
    // below.
    Options({"4", nullptr});
    std::string tip;
    m_window.m_modalScript = [&](CDialog&, CFakeWindow& child) {
        tip = child.Control(res::IDC_SETUP_PORT).toolTip;
        return IDCANCEL;
    };
    m_window.Click(res::IDC_OPTIONS);
    EXPECT_EQ(tip, "/dev/ttyUSB3 is held by another program.");
}

TEST_F(SetupTest, PollTimerKeepsTickingWhileTheDialogIsOpen) {
    Options({nullptr, nullptr, true});
    // The wait stood at 10 after SetUp, and the single tick played inside the dialog takes it to
    // 9. A timer that stopped during the modal run would leave 10.
    EXPECT_EQ(m_dlg.Session().Wait().nTicks, 9)
        << "the tick inside the dialog counted the record wait down";
}

// OK closes the About box at once: nothing typed there is checked or used.
TEST_F(SetupTest, AboutBoxShowsZerosClosesOnOkAndUsesNothing) {
    std::vector<std::string> shown;
    std::vector<int> results;
    std::size_t nMessages = 0;
    m_window.m_modalScript = [&](CDialog&, CFakeWindow& child) {
        shown = {child.GetText(res::IDC_SETUP_PORT), child.GetText(res::IDC_SETUP_SERIAL_CHAR)};
        // Options would refuse this text as no integer. Here OK must close the box without a
        // message, and the session must keep 65.
        child.Type(res::IDC_SETUP_SERIAL_CHAR, "abc");
        child.Click(IDOK);
        nMessages += child.m_messages.size();
        results.push_back(child.m_nEndResult);
        return child.m_nEndResult;
    };
    // These commands differ only in the low four bits, which Windows reserves in system commands,
    // so all three mean 16. The next value, 32, is another command and must not open the box.
    for (unsigned nCommand : {16u, 17u, 31u}) {
        m_dlg.OnEvent(SEvent{EEvent::kSysCommand, 0, nCommand});
        // Zeros appear although the session holds port 1 and character 65, so the box is not
        // filled from the settings.
        EXPECT_EQ(shown, (std::vector<std::string>{"0", "0"}));
    }
    EXPECT_EQ(results, (std::vector<int>{IDOK, IDOK, IDOK}));
    EXPECT_EQ(nMessages, 0u);
    EXPECT_EQ(m_window.m_nModalRuns, 3);
    m_dlg.OnEvent(SEvent{EEvent::kSysCommand, 0, 32u});
    m_dlg.OnEvent(SEvent{EEvent::kSysCommand, 0, 0xF060u});  // Close: the window system's
    EXPECT_EQ(m_window.m_nModalRuns, 3);
    EXPECT_EQ(m_dlg.Session().Port(), 1);
    EXPECT_EQ(m_dlg.Session().State().nSerialChar, 65);
    EXPECT_EQ(m_store.m_nWrites, 0);
    EXPECT_TRUE(m_port.m_opens.empty());
}

TEST(SetupTemplate, BothUsesShowTheAboutCaptionAndVersion) {
    // One template serves as Options and as the About box, so the caption and the version text
    // have to be in the template itself. The loop accepts the version in any control, wherever it
    // stands.
    const SDialogTemplate& t = res::SetupTemplate();
    EXPECT_EQ(t.caption, "About Kolvane");
    bool bVersion = false;
    for (const auto& c : t.controls) bVersion |= c.text == "Kolvane Version 1.1";
    EXPECT_TRUE(bVersion);
}

}  // namespace
