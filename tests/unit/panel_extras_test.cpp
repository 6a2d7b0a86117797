// SPDX-License-Identifier: MIT
// The panel with its extras: each shown change reaches the preview, Setups opens the setups,
// the slots' names are on their radios, and Save asks the slot's name first.
#include "generator/panel_extras.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/unit/panel_fixture.h"
#include "ui/slot_name_dlg.h"

namespace {

// Stands in for the panel's extras, records the calls and checks when the panel makes them. The
// panel reports its state as it shows a change, fetches slot names for the memory radios' tool
// tips, and asks for a name before a save; a refusal there stops the save. A test steers the reply
// by setting answer before the click and then reads the recorded calls. The name dialog is tested
// by itself on a fake window.
class CRecordingExtras : public IPanelExtras {
public:
    void StateShown(IWindow&, const SSessionState& state) override { shown.push_back(state); }
    void RunSetups(IWindow&) override { ++nSetupsRuns; }
    // operator[] adds an empty entry for a slot without a name, so slot 3 yields "" and an empty
    // tool tip.
    std::string SlotName(int nSlot) override { return names[nSlot]; }
    bool AskSlotName(IWindow&, int nSlot, std::string& name) override {
        // Recorded before name is overwritten, so asked holds the name that was offered and not
        // the answer.
        asked.emplace_back(nSlot, name);
        if (answer.empty()) return false;
        name = answer;
        return true;
    }
    void KeepSlotName(int nSlot, const std::string& name) override { names[nSlot] = name; }

    std::vector<SSessionState> shown;
    int nSetupsRuns = 0;
    std::map<int, std::string> names{{2, "1 kHz ref"}};
    std::vector<std::pair<int, std::string>> asked;
    std::string answer;  // empty: the user cancels
};

class PanelExtrasTest : public PanelTest {
protected:
    // The base has built the panel and m_extras is complete when this body runs, so the extras are
    // in place before Start().
    PanelExtrasTest() { m_dlg.SetExtras(&m_extras); }
    CRecordingExtras m_extras;
};

TEST_F(PanelExtrasTest, ShownStateReachesThePreviewAndNamesTheRadios) {
    StartAnswering();
    ASSERT_FALSE(m_extras.shown.empty());
    EXPECT_TRUE(m_extras.shown.back().bKnown);
    EXPECT_EQ(m_extras.shown.back().nWave, 0);
    EXPECT_EQ(m_window.Control(res::IDC_MEMORY_FIRST + 2).toolTip, "1 kHz ref");
    EXPECT_EQ(m_window.Control(res::IDC_MEMORY_FIRST + 3).toolTip, "");
    const std::size_t before = m_extras.shown.size();
    m_window.ReleaseSlider(res::IDC_AMPLITUDE, 100);
    ASSERT_GT(m_extras.shown.size(), before);
    // The amplitude slider is reversed: position 100 is level 255 - 100 = 155.
    EXPECT_EQ(m_extras.shown.back().nAmplitudeLevel, 155);
    m_window.Click(res::IDC_SETUPS);
    EXPECT_EQ(m_extras.nSetupsRuns, 1);
}

TEST_F(PanelExtrasTest, SaveAsksTheNameAndCancelSavesNothing) {
    StartAnswering();
    m_window.ClickRadio(res::IDC_MEMORY_FIRST + 2);
    Acknowledge();
    // The last byte reports slot 2, the one Save then asks about and stores into as 0x60 | 2 =
    // 0x62.
    m_port.Queue(Record({0x01, 0x00, 0x1D, 0x7D, 0x00, 0x00, 0x00, 0x02}));
    m_window.Tick();
    Written();
    m_window.Click(res::IDC_SAVE);
    ASSERT_EQ(m_extras.asked.size(), 1U);
    EXPECT_EQ(m_extras.asked[0], (std::pair<int, std::string>{2, "1 kHz ref"}));
    EXPECT_TRUE(Written().empty()) << "cancelled: nothing stored";

    m_extras.answer = "2 kHz ref";
    m_window.Click(res::IDC_SAVE);
    const Bytes out = Written();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], 0x62) << "memory save of slot 3";
    EXPECT_EQ(m_extras.names[2], "2 kHz ref");
    EXPECT_EQ(m_window.Control(res::IDC_MEMORY_FIRST + 2).toolTip, "2 kHz ref");
}

TEST(SlotNameDlg, OffersTheNameAndRefusesWhatIsNoName) {
    CSlotNameDlg dlg(2, "1 kHz ref");
    CFakeWindow window{res::SlotNameTemplate()};
    window.Start(dlg);
    EXPECT_EQ(window.GetText(res::IDC_SLOT_NAME_CAPTION), "Name for slot 3:");
    EXPECT_EQ(window.GetText(res::IDC_SLOT_NAME), "1 kHz ref");
    EXPECT_EQ(window.m_nFocus, res::IDC_SLOT_NAME);
    // One character over the limit of 200, so the shortest text that is refused for its length.
    window.Type(res::IDC_SLOT_NAME, std::string(201, 'x'));
    window.Click(IDOK);
    EXPECT_EQ(window.m_nEndResult, 0) << "still open";
    ASSERT_EQ(window.m_messages.size(), 1U);
    EXPECT_EQ(window.m_messages[0].text,
              "The slot's name cannot be kept: a name has at most 200 characters.");
    // An empty name is accepted, and the same dialog can still end with OK after a refusal.
    window.Type(res::IDC_SLOT_NAME, "");
    window.Click(IDOK);
    EXPECT_EQ(window.m_nEndResult, IDOK);
    EXPECT_EQ(dlg.Name(), "");
}

}  // namespace
