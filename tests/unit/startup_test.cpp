// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "framework/app_name.h"
#include "tests/unit/panel_fixture.h"

namespace {

using StartupTest = PanelTest;

TEST_F(StartupTest, FirstRunUsesThePortAndCharacterDefaultsAndStoresNothing) {
    Start();
    EXPECT_FALSE(m_bInit) << "the panel puts the focus itself";
    EXPECT_EQ(m_window.m_nFocus, res::IDC_FREQUENCY) << "where Enter is Set, not Exit";
    EXPECT_TRUE(m_window.m_bSelected);
    EXPECT_EQ(m_dlg.Session().Port(), 1);
    EXPECT_EQ(m_dlg.Session().State().nSerialChar, 65);
    EXPECT_EQ(m_port.m_opens, std::vector<int>{1});
    // The defaults are put to use without being written to the settings.
    EXPECT_EQ(m_store.m_nWrites, 0);
}

// What the setup dialog would refuse was not set through it: such a value counts as absent.
TEST(StartupSettings, StoredValuesOutsideTheDialogsRangesGiveTheDefaults) {
    // The first pair is what the settings hold, the second what the dialog must make of it.
    struct Case {
        int nPort, nSerialChar;
        int nOpened, nUsedChar;
    };
    // Ports run from 1 to 20 and characters from 0 to 255; 21 and 256 are the first values past
    // the end. A character of 0 is a real value, not a missing one. Each setting is judged by
    // itself: 12 with 0 is kept whole, while 1 with 321 keeps the port and replaces just the
    // character by 65.
    const Case cases[] = {
        {12, 0, 12, 0}, {20, 255, 20, 255}, {1, 321, 1, 65},
        {0, -5, 1, 65}, {21, 256, 1, 65},   {-4, 300, 1, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nPort << "/" << c.nSerialChar);
        CFakePort port;
        CFakeStore store;
        // The values must be in place before the window starts, as the port is opened during the
        // start.
        store.m_ints[{"Kolvane", "Port"}] = c.nPort;
        store.m_ints[{"Kolvane", "SentChar"}] = c.nSerialChar;
        CGeneratorDlg dlg(port, store);
        CFakeWindow window(res::GeneratorTemplate());
        window.Start(dlg);
        EXPECT_EQ(port.m_opens, std::vector<int>{c.nOpened});
        EXPECT_EQ(dlg.Session().State().nSerialChar, c.nUsedChar);
    }
}

// Stored settings that cannot be used are told once, before the window shows; the defaults
// stand in for them.
TEST_F(StartupTest, SettingsThatCannotBeUsedAreToldOnce) {
    m_store.m_strReadProblem = "line 3 is not a setting";
    Start();
    // Thirty ticks give the polling time to repeat the message, which would then show as a second
    // one.
    m_window.Tick(30);
    ASSERT_EQ(m_window.m_messages.size(), 1u);
    EXPECT_EQ(m_window.m_messages[0].text,
              "The settings in /home/user/.config/Brevkon/kolvane.conf cannot be used: line 3 is "
              "not a setting.\nThe defaults are in use.");
    // No owner, because the window does not show yet; the timer error further down has the window
    // as its owner.
    EXPECT_EQ(m_window.m_messages[0].owner, EOwner::kNone);
    EXPECT_EQ(m_window.m_messages[0].caption, GetAppName());
    EXPECT_EQ(m_dlg.Session().Port(), 1);
    // The settings that could not be read are not overwritten with the defaults.
    EXPECT_EQ(m_store.m_nWrites, 0);
}

TEST(StartupReady, ReadyExactlyForAReadyLink) {
    for (const IPort::EState nState :
         {IPort::kStateNoPort, IPort::kStateNotConfigured, IPort::kStateReady}) {
        CFakePort port;
        CFakeStore store;
        // Set before the start, which opens the port and takes its state.
        port.m_nDefaultState = nState;
        CGeneratorDlg dlg(port, store);
        CFakeWindow window(res::GeneratorTemplate());
        window.Start(dlg);
        const bool bReady = nState == IPort::kStateReady;
        EXPECT_EQ(dlg.Session().State().bReady, bReady);
        // A missing port and one that is not configured look the same to the user: a status text
        // and no message box.
        EXPECT_EQ(window.GetText(res::IDC_PORT_STATUS), bReady ? "Ready..." : "Not ready!");
        EXPECT_TRUE(window.m_messages.empty());
        EXPECT_EQ(window.m_timers.count(1), 1u) << "the timer runs whatever the link";
    }
}

TEST_F(StartupTest, SetsUpTheWindowAsTheTemplateAndDefaultsSay) {
    Start();
    EXPECT_EQ(m_window.m_timers, (std::map<unsigned, unsigned>{{1u, 100u}}));
    EXPECT_EQ(m_dlg.TimerId(), 1u);
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "1000");
    EXPECT_EQ(Text(res::IDC_UNIT), "Hz/Bd");
    EXPECT_EQ(Text(res::IDC_AMPLITUDE_TEXT), "0.00");
    EXPECT_EQ(Text(res::IDC_OFFSET_TEXT), "0.00");
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF");
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Ready...");
    for (int id : {res::IDC_AMPLITUDE, res::IDC_OFFSET}) {
        // The sliders span the same 0 to 255 as the levels they set.
        EXPECT_EQ(m_window.Control(id).nMin, 0);
        EXPECT_EQ(m_window.Control(id).nMax, 255);
        EXPECT_EQ(m_window.Control(id).nTickFreq, 32);
    }
    // The amplitude slider counts backwards: position 255 belongs to the 0.00 shown above. The
    // offset slider has its 0.00 at position 0.
    EXPECT_EQ(m_window.Control(res::IDC_AMPLITUDE).nPos, 255);
    EXPECT_EQ(m_window.Control(res::IDC_OFFSET).nPos, 0);
    // The loop relies on these ids being consecutive. No button is checked, although the wave and
    // memory numbers below start at 0.
    for (int id = 1000; id <= 1019; ++id) EXPECT_FALSE(Checked(id)) << id;
    // A separator, then the entry. Windows uses the low four bits of a system menu command itself,
    // so the id must have them clear, as 16 does.
    EXPECT_EQ(m_window.m_systemMenu,
              (std::vector<std::pair<unsigned, std::string>>{{0, "-"}, {16, "&About Kolvane..."}}));
    EXPECT_EQ(m_window.m_nBigIcon, res::IDR_MAINFRAME);
    EXPECT_EQ(m_window.m_nSmallIcon, res::IDR_MAINFRAME);

    EXPECT_EQ(m_dlg.Controls().nWave, 0);
    EXPECT_EQ(m_dlg.Controls().nMemory, 0);
    // No filter chosen is -1, since 0 is a filter of its own.
    EXPECT_EQ(m_dlg.Controls().nFilter, -1);
    EXPECT_EQ(m_dlg.Session().State().dFrequency, 1000.0);
    EXPECT_EQ(m_dlg.Controls().dFrequency, 1000.0);
    EXPECT_EQ(m_dlg.Session().Wait().nTicks, 0);
    EXPECT_EQ(m_dlg.Session().Wait().eExpect, EExpect::kRecord);
    EXPECT_FALSE(m_dlg.Session().State().bGeneratorOn);
}

TEST_F(StartupTest, WithoutASystemMenuNoAboutEntryIsAdded) {
    // Must come before Start, which fills the menu.
    m_window.m_bHasSystemMenu = false;
    Start();
    EXPECT_TRUE(m_window.m_systemMenu.empty());
}

TEST_F(StartupTest, TimerFailureShowsTimerErrorAndStillGivesTheDefaults) {
    // The failure is reported but does not end the setting up: the values checked last must still
    // be there.
    m_window.m_bTimerFails = true;
    Start();
    EXPECT_FALSE(m_bInit);
    ASSERT_EQ(m_window.m_messages.size(), 1u);
    EXPECT_EQ(m_window.m_messages[0].text, "Timer error!");
    EXPECT_EQ(m_window.m_messages[0].caption, GetAppName());
    EXPECT_EQ(m_window.m_messages[0].owner, EOwner::kWindow);
    EXPECT_EQ(m_dlg.Session().State().dFrequency, 1000.0);
    EXPECT_EQ(m_dlg.Controls().nWave, 0);
}

TEST_F(StartupTest, DestroyWindowStopsThePollTimer) {
    Start();
    m_dlg.DestroyWindow();
    EXPECT_TRUE(m_window.m_timers.empty());
    // An id of 0 stands for no timer.
    EXPECT_EQ(m_dlg.TimerId(), 0u);
}

TEST(AppName, IsTheExecutableFileNameWithoutExtension) {
    EXPECT_EQ(AppNameFromPath("/usr/bin/kolvane"), "kolvane");
    // Backslashes and drive letters are understood on every platform, not just on Windows.
    EXPECT_EQ(AppNameFromPath("C:\\Tools\\Gen2.exe"), "Gen2");
    EXPECT_EQ(AppNameFromPath("kolvane"), "kolvane");
}

TEST(AppName, CompanionSharesThePanelsName) {
    // The suffix is cut from the end of the name, after the extension. Where that gives no name
    // the result is "kolvane": "kctl" lacks the hyphen, "-ctl" leaves nothing, and in
    // "kolvane-ctl-old" the suffix is not at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/kolvane-ctl", "kolvane"}, {"C:\\Tools\\Gen2-ctl.exe", "Gen2"},
        {"/home/u/bin/kctl", "kolvane"},     {"/opt/-ctl", "kolvane"},
        {"kolvane-ctl-old", "kolvane"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(CompanionPanelName(path, "-ctl"), name) << path;
}

}  // namespace
