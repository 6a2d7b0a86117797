// SPDX-License-Identifier: MIT
// The Setups dialog on a fake window, over a folder of its own and a recording generator.
#include "ui/setups_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "res/resource.h"
#include "res/templates.h"
#include "tests/support/fake_window.h"

namespace {

namespace fs = std::filesystem;
using namespace res;
using setups::SSetup;

// The two setups differ in every field, so a test that finds one where the other is due cannot
// pass through a shared value.
constexpr SSetup kRef{4, 1000.0, 175, 53, 2};
constexpr SSetup kOther{0, 2000.0, 10, 0, 0};

// Stands in for the generator. Tests change its fields between clicks to decide what the next Save
// reads and what the next Apply answers.
class CRecordingTarget : public ISetupTarget {
public:
    // The setup is filled in even when the answer is false, so a dialog that ignored the return
    // value would save kRef while nothing is known.
    bool Current(SSetup& setup) override {
        setup = current;
        return bKnown;
    }
    // An empty strError means the setup was applied; other text is the reason it was not. The call
    // is recorded in both cases.
    std::string Apply(const SSetup& setup) override {
        applied.push_back(setup);
        return strError;
    }

    SSetup current = kRef;
    bool bKnown = true;
    std::string strError;
    std::vector<SSetup> applied;
};

// Members are built in the order they are declared: m_store needs m_root, and m_dialog needs
// m_store and m_target. Keep that order when adding one. Nothing creates the folder here, so tests
// can also check the state before a first save.
class SetupsDlgTest : public testing::Test {
protected:
    SetupsDlgTest() : m_root(fs::temp_directory_path() / ("kolvane-dlg-" + randomText())) {}
    // The error_code form reports a failure through ec instead of throwing, which would end the
    // test program from inside a destructor. A folder that was never made is no error.
    ~SetupsDlgTest() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // Static because it is called while m_root, the first member, is still being built. The number
    // keeps runs side by side out of each other's folders.
    static std::string randomText() {
        std::random_device random;
        return std::to_string(random());
    }
    void Open() { m_window.Start(m_dialog); }
    std::vector<std::string> Items() { return m_window.Control(IDC_SETUPS_NAME).items; }
    std::string Status() { return m_window.GetText(IDC_SETUPS_STATUS); }
    // Gives empty text when no message came. Messages add up over a test, so clear m_messages
    // first where an earlier one could be taken for a new one.
    std::string LastMessage() {
        return m_window.m_messages.empty() ? "" : m_window.m_messages.back().text;
    }

    const fs::path m_root;
    const setups::CSetupStore m_store{m_root / "setups"};
    CRecordingTarget m_target;
    CSetupsDlg m_dialog{m_store, m_target};
    CFakeWindow m_window{SetupsTemplate()};
};

TEST_F(SetupsDlgTest, ListsSetupsAndFilesThatAreNot) {
    std::string error;
    ASSERT_TRUE(m_store.Save("ref", kRef, error));
    ASSERT_TRUE(m_store.Save("2 kHz", kOther, error));
    // The saves above have made the folder; std::ofstream would not create it. The file has a wave
    // but no name, hence the fault listed below.
    std::ofstream(m_root / "setups" / "junk.setup") << "Wave = Square\n";
    Open();
    // Setups come first in the order of their names, not of saving, and files that do not parse
    // follow them.
    EXPECT_EQ(Items(), (std::vector<std::string>{"2 kHz", "ref",
                                                 "junk.setup (not a setup: Name is missing)"}));
    EXPECT_EQ(m_window.GetComboSelection(IDC_SETUPS_NAME), 0);
    EXPECT_EQ(Status(), "2 setups in " + (m_root / "setups").string() + "; 1 not a setup, kept.");

    m_window.Choose(IDC_SETUPS_NAME, 2);
    // Clearing the messages makes each button give its own refusal, and typing a new name keeps
    // Rename from failing merely for lack of one.
    for (const int button : {IDC_SETUPS_APPLY, IDC_SETUPS_DELETE, IDC_SETUPS_RENAME}) {
        m_window.m_messages.clear();
        m_window.Type(IDC_SETUPS_NEW_NAME, "fixed");
        m_window.Click(button);
        EXPECT_EQ(LastMessage().rfind("junk.setup is not a setup (Name is missing)", 0), 0U)
            << button;
    }
    EXPECT_TRUE(m_target.applied.empty());
    EXPECT_TRUE(fs::exists(m_root / "setups" / "junk.setup"));
    // The chosen row is still the broken file. Save takes no name from it and asks for one.
    m_window.Click(IDC_SETUPS_SAVE);
    EXPECT_EQ(LastMessage(), "Type a name for the setup.");
}

TEST_F(SetupsDlgTest, SaveCurrentAsTypedNameThenApplyIt) {
    Open();
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Status(), "No setups yet in " + (m_root / "setups").string() + ".");
    m_window.TypeLive(IDC_SETUPS_NAME, "ref");
    m_window.Click(IDC_SETUPS_SAVE);
    EXPECT_EQ(Status(), "Saved \"ref\".");
    EXPECT_EQ(Items(), (std::vector<std::string>{"ref"}));
    EXPECT_EQ(m_window.GetComboSelection(IDC_SETUPS_NAME), 0);
    // Changing the generator's setting shows that the second save rewrites the file: the Apply
    // below must hand over kOther, not the kRef saved first.
    m_target.current = kOther;
    m_window.Click(IDC_SETUPS_SAVE);
    EXPECT_EQ(Status(), "Replaced \"ref\".");

    m_window.Click(IDC_SETUPS_APPLY);
    ASSERT_EQ(m_target.applied.size(), 1U);
    EXPECT_EQ(m_target.applied.back(), kOther);
    EXPECT_EQ(Status(), "Applied \"ref\".");
    // By a typed name as well as by a choice.
    m_window.TypeLive(IDC_SETUPS_NAME, "ref");
    m_window.Click(IDC_SETUPS_APPLY);
    EXPECT_EQ(m_target.applied.size(), 2U);
    m_window.TypeLive(IDC_SETUPS_NAME, "missing");
    m_window.Click(IDC_SETUPS_APPLY);
    // The store's error text has no full stop; the dialog adds it.
    EXPECT_EQ(LastMessage(), "no setup named \"missing\".");
    EXPECT_EQ(m_target.applied.size(), 2U);

    m_target.strError = "Disconnected!";
    m_window.Choose(IDC_SETUPS_NAME, 0);
    m_window.Click(IDC_SETUPS_APPLY);
    EXPECT_EQ(LastMessage(), "Disconnected!");
    EXPECT_EQ(Status(), "Applied \"ref\".");  // from before: nothing new was applied
}

TEST_F(SetupsDlgTest, NothingSavedThatCannotBe) {
    Open();
    m_target.bKnown = false;
    m_window.TypeLive(IDC_SETUPS_NAME, "ref");
    m_window.Click(IDC_SETUPS_SAVE);
    EXPECT_EQ(LastMessage(), "The generator's setting is not known yet.");
    m_target.bKnown = true;
    // Empty, one character over the limit of 200, and a leading blank: each breaks a different
    // rule for names.
    for (const std::string& name : {std::string(), std::string(201, 'x'), std::string(" ref")}) {
        m_window.TypeLive(IDC_SETUPS_NAME, name);
        m_window.Click(IDC_SETUPS_SAVE);
        EXPECT_FALSE(LastMessage().empty());
    }
    // A refused save does not even leave an empty folder behind.
    EXPECT_FALSE(fs::exists(m_root / "setups"));
}

TEST_F(SetupsDlgTest, RenameAndDelete) {
    std::string error;
    ASSERT_TRUE(m_store.Save("ref", kRef, error));
    ASSERT_TRUE(m_store.Save("other", kOther, error));
    Open();
    m_window.Choose(IDC_SETUPS_NAME, 1);  // "ref"
    m_window.Type(IDC_SETUPS_NEW_NAME, "other");
    m_window.Click(IDC_SETUPS_RENAME);
    EXPECT_EQ(LastMessage(), "a setup named \"other\" is there already.");
    // The focus goes to the box whose text has to change.
    EXPECT_EQ(m_window.m_nFocus, IDC_SETUPS_NEW_NAME);
    m_window.Type(IDC_SETUPS_NEW_NAME, "1 kHz ref");
    m_window.Click(IDC_SETUPS_RENAME);
    EXPECT_EQ(Status(), "Renamed \"ref\" to \"1 kHz ref\".");
    EXPECT_EQ(Items(), (std::vector<std::string>{"1 kHz ref", "other"}));
    EXPECT_EQ(m_window.GetText(IDC_SETUPS_NAME), "1 kHz ref");
    EXPECT_EQ(m_window.GetText(IDC_SETUPS_NEW_NAME), "");
    SSetup setup;
    // Reading through the store proves that the file was renamed with its content, not just the
    // row in the list.
    ASSERT_TRUE(m_store.Load("1 kHz ref", setup, error));
    EXPECT_EQ(setup, kRef);

    // No new choice is made: Delete acts on the name that the rename left in the box.
    m_window.Click(IDC_SETUPS_DELETE);
    EXPECT_EQ(Status(), "Deleted \"1 kHz ref\".");
    EXPECT_EQ(Items(), (std::vector<std::string>{"other"}));
    EXPECT_FALSE(m_store.Load("1 kHz ref", setup, error));
}

}  // namespace
