// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "setups/setup.h"
#include "setups/setup_plan.h"
#include "setups/setup_store.h"
#include "setups/setup_text.h"
#include "setups/slot_names.h"
#include "tests/support/fake_store.h"

namespace {

namespace fs = std::filesystem;
using setups::ESetupStep;
using setups::SSetup;

// The third and fourth fields are levels, not volts. At 0.0189 V a level, the factor used in the
// plan test below, 175 comes to 3.3075 V and 53 to 1.0017 V, the latter taken as negative.
constexpr SSetup kRef{4, 1000.0, 175, 53, 2};  // Square, 1 kHz, 3.30 V, -1.00 V, 8 kHz

// The count is of pieces, not bytes: a two-byte character repeated 200 times gives 400 bytes but
// 200 characters.
std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Names a file system could take for a path of its own.
const std::vector<std::string>& oddNames() {
    // Built once, on the first call. The two long names of x differ in their last character alone,
    // so a file name made by plain cutting would be the same for both. One entry is no valid name:
    // the file name test still takes it, while the store test expects it to be refused.
    static const std::vector<std::string> kNames{
        "1 kHz ref",
        "../../outside",
        "a/b\\c",
        ".",
        "..",
        ".hidden",
        "CON",
        "ends with a dot.",
        "50% duty",
        repeated("x", 200),
        repeated("x", 199) + "y",
        repeated("\xC3\xA9", 200),                    // 200 times e acute
        "\xE6 \xB3\xA2",                              // not valid: a blank inside a sequence
        "\xE6\xB3\xA2\xE5\xBD\xA2 \xF0\x9F\x8E\xB5",  // CJK and an emoji
    };
    return kNames;
}

TEST(SetupText, RoundTrip) {
    // What a status record reports is no round number: it must convert to the same word again.
    const double kDecoded = 5872.0 * 2857142.8 / 16777216.0;
    // kDecoded is about 999.996 Hz, so text rounded to 1000 Hz would come back as another number.
    // The other rows reach the lowest frequency, 0.2 Hz, both ends of the levels and the filters 0
    // to 3.
    const std::array<SSetup, 6> kSetups{{
        kRef,
        {4, kDecoded, 175, 53, 2},
        {0, 0.2, 0, 0, 0},
        {3, 150000.0, 255, 255, 3},
        {6, 9600.0, 1, 2, 1},
        {7, 115200.0, 128, 127, 0},
    }};
    for (const SSetup& setup : kSetups) {
        const std::string text = setups::SetupText("ref", setup);
        SCOPED_TRACE(text);
        std::string name;
        SSetup back;
        std::string problem;
        ASSERT_TRUE(setups::ParseSetupText(text, name, back, problem)) << problem;
        EXPECT_EQ(name, "ref");
        EXPECT_EQ(back, setup);
    }
    // Every level comes back as itself through its volts.
    for (unsigned level = 0; level <= 255; ++level) {
        // The offset runs against the amplitude, so one loop takes both through all 256 levels.
        // Their sum is odd, 255, so the two are never equal and swapped fields would show.
        const SSetup setup{1, 50.0, level, 255 - level, 0};
        std::string name, problem;
        SSetup back;
        ASSERT_TRUE(setups::ParseSetupText(setups::SetupText("n", setup), name, back, problem));
        EXPECT_EQ(back, setup) << level;
    }
}

TEST(SetupText, ReadsWhatAPersonWrites) {
    // Covers what an editor or a person may bring in: a byte order mark, a comment, an empty line,
    // mixed line ends, any letter case, blanks around names and values, entries in another order,
    // and units that are shortened, joined to the number or left out.
    const std::string text =
        "\xEF\xBB\xBF# mine\r\n"
        "  wave   =  saw INV. \r\n"
        "\r\n"
        "FREQUENCY=2k\r\n"
        "amplitude = 3.3\r\n"
        "Offset=-1 V\n"
        "filter = 100kHz\n"
        "name =  1 kHz ref  \n";
    std::string name, problem;
    SSetup setup;
    ASSERT_TRUE(setups::ParseSetupText(text, name, setup, problem)) << problem;
    // Blanks around the value are dropped, those inside the name are kept.
    EXPECT_EQ(name, "1 kHz ref");
    // Volts go to the nearest level: 3.3 / 0.0189 is 174.6, giving 175, and 1 / 0.0189 is 52.9,
    // giving 53. "2k" is 2000 Hz.
    EXPECT_EQ(setup, (SSetup{3, 2000.0, 175, 53, 1}));
}

TEST(SetupText, FaultsNameTheirLine) {
    const std::string good = setups::SetupText("ref", kRef);
    // Replaces the first place where the old text stands. If it is not found, std::string::replace
    // throws std::out_of_range, so a case that no longer matches the written text fails instead of
    // testing an unchanged one.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct SCase {
        std::string text;
        const char* pProblem;
    };
    // Values of the right form but out of range, wrong units, and "nan", which passes a range
    // check that asks just for too low or too high. A missing entry has no line to name, so its
    // problem has no number. The name with a control character is split in two literals because a
    // hex escape would take the letters "ef" as further digits. The oversized text is valid but
    // for its length.
    const std::vector<SCase> kCases{
        {replaced("Wave = Square", "Wave = Sawtooth"), "line 3: Wave: no such wave"},
        {replaced("1000 Hz", "200000 Hz"), "line 4: Frequency: a frequency from 0.2"},
        {replaced("1000 Hz", "1000 V"), "line 4: Frequency:"},
        {replaced("1000 Hz", "nan"), "line 4: Frequency:"},
        {replaced("3.30 V", "4.9 V"), "line 5: Amplitude: an amplitude from 0 to 4.81 V"},
        {replaced("-1.00 V", "1 V"), "line 6: Offset: an offset from -4.81 to 0 V"},
        {replaced("8 kHz", "9 kHz"), "line 7: Filter: no such filter"},
        {replaced("Filter =", "Filter:"), "line 7: \"Entry = value\" is wanted"},
        {replaced("Filter", "Filtre"), "line 7: unknown entry \"Filtre\""},
        {good + "wave = Sinus\n", "line 8: wave given twice"},
        {replaced("Offset = -1.00 V\n", ""), "Offset is missing"},
        {replaced("Name = ref", "Name = "), "line 2: Name: a setup needs a name"},
        {replaced("Name = ref",
                  "Name = r\x01"
                  "ef"),
         "line 2: Name: a name is text of one line"},
        {good + "# " + std::string(setups::kMaxSetupFileBytes, 'x') + "\n",
         "larger than a setup can be"},
        {"", "Name is missing"},
    };
    for (const SCase& c : kCases) {
        // The outputs start with values of their own. A refused text must leave them as they are,
        // so a caller never gets half a setup.
        std::string name = "kept", problem;
        SSetup setup{1, 1.0, 1, 1, 1};
        EXPECT_FALSE(setups::ParseSetupText(c.text, name, setup, problem)) << c.text;
        // rfind from position 0 asks whether the problem starts with the expected text; the rest
        // of the wording is left open.
        EXPECT_EQ(problem.rfind(c.pProblem, 0), 0U) << problem;
        EXPECT_EQ(name, "kept");
        EXPECT_EQ(setup, (SSetup{1, 1.0, 1, 1, 1}));
    }
}

TEST(SetupName, Rules) {
    struct SCase {
        std::string name;
        bool bValid;
    };
    // The limit of 200 counts characters: 200 two-byte letters pass with 400 bytes, 201 do not.
    // The byte sequences that are no valid UTF-8 are refused whatever they might be decoded to.
    const std::vector<SCase> kCases{
        {"ref", true},
        {"", false},
        {" ref", false},
        {"ref ", false},
        {"two\nlines", false},
        {"tab\there", false},
        {"del\x7F", false},
        {"\xC2\x85", false},      // a C1 control
        {"\xC0\xAF", false},      // an overlong slash
        {"\xED\xA0\x80", false},  // a surrogate
        {"\xC3", false},          // cut short
        {repeated("x", 200), true},
        {repeated("x", 201), false},
        {repeated("\xC3\xA9", 200), true},
        {repeated("\xC3\xA9", 201), false},
        {"../../outside", true},  // any text of one line; the file name keeps it in its folder
    };
    for (const SCase& c : kCases) {
        // An empty problem means the name is valid. The wording is not tested here.
        EXPECT_EQ(setups::NameProblem(c.name).empty(), c.bValid) << c.name;
    }
}

TEST(SetupFileName, StaysInItsFolder) {
    struct SCase {
        std::string name;
        const char* pFile;
    };
    // A byte that could be misread becomes % and its hex code: a dot is %2E, a slash %2F, a
    // backslash %5C. In device names such as CON the first letter is written this way, which keeps
    // its case: C is %43, n is %6E. The percent sign itself becomes %25, so a name that already
    // holds "%2E" does not fall together with one that holds a dot.
    const std::vector<SCase> kCases{
        {"ref", "ref.setup"},
        {"1 kHz ref", "1 kHz ref.setup"},
        {"../../outside", "%2E%2E%2F%2E%2E%2Foutside.setup"},
        {"a/b\\c", "a%2Fb%5Cc.setup"},
        {".", "%2E.setup"},
        {"CON", "%43ON.setup"},
        {"nul", "%6Eul.setup"},
        {"50% duty", "50%25 duty.setup"},
    };
    for (const SCase& c : kCases) {
        EXPECT_EQ(setups::SetupFileName(c.name), c.pFile);
    }
    std::vector<std::string> files;
    for (const std::string& name : oddNames()) {
        const std::string file = setups::SetupFileName(name);
        SCOPED_TRACE(file);
        // A name of 200 characters can take several hundred bytes, so long names have to be
        // shortened, yet must stay apart; the check after the loop looks at that.
        EXPECT_LE(file.size(), 100U);
        EXPECT_NE(file.front(), '.');
        // The cast is needed because isalnum is undefined for a negative char, which bytes above
        // 127 are where char is signed.
        EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
                   std::string_view(" -_%~.").find(c) != std::string_view::npos;
        }));
        // Were there a separator in the name, filename() would give just the part behind it.
        EXPECT_EQ(fs::path(file).filename().string(), file);
        files.push_back(file);
    }
    // adjacent_find compares neighbours alone, so equal names must be sorted next to each other
    // first.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(std::adjacent_find(files.begin(), files.end()), files.end()) << "two names, one file";
}

TEST(SetupsFolder, FromTheEnvironment) {
#ifdef _WIN32
    const std::string data = "C:/d", home = "C:/h";  // absolute only with a drive
#else
    const std::string data = "/d", home = "/h";
#endif
    const fs::path own = fs::path("kolvane") / "setups";
    // The data folder counts if it is absolute. If it is empty or relative, the home folder takes
    // its place, and with neither the answer is an empty path, not one below the current folder.
    EXPECT_EQ(setups::SetupsFolder(data, home), fs::path(data) / own);
    EXPECT_EQ(setups::SetupsFolder("", home), fs::path(home) / ".local" / "share" / own);
    EXPECT_EQ(setups::SetupsFolder("relative", home), fs::path(home) / ".local" / "share" / own);
    EXPECT_EQ(setups::SetupsFolder("", ""), fs::path());
}

// A folder of its own below the temporary folder, gone after the test.
fs::path freshRoot() {
    std::random_device random;
    return fs::temp_directory_path() / ("kolvane-setups-" + std::to_string(random()));
}

// Gives each test a store on a folder that does not exist yet; Put or a first Save makes it.
// m_folder is built from m_root and m_store from m_folder, so the order of these members matters.
class SetupStoreTest : public testing::Test {
protected:
    ~SetupStoreTest() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // Creates the folder because std::ofstream would not. Binary mode keeps line ends as given, so
    // that Read can be compared with the same text on every platform.
    void Put(const std::string& file, const std::string& text) {
        fs::create_directories(m_folder);
        std::ofstream(m_folder / file, std::ios::binary) << text;
    }
    // Takes the bytes up to the end of the stream. A file that cannot be opened reads as empty
    // text.
    std::string Read(const std::string& file) {
        std::ifstream in(m_folder / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every file below the root, named from it.
    std::vector<std::string> Files() {
        std::vector<std::string> files;
        // Throws if the root is missing, so call this after something has been stored. The order
        // of a folder's entries is not defined, hence the sort below.
        for (const auto& item : fs::recursive_directory_iterator(m_root)) {
            files.push_back(fs::relative(item.path(), m_root).generic_string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    const fs::path m_root = freshRoot();
    const fs::path m_folder = m_root / "setups";
    const setups::CSetupStore m_store{m_folder};
};

TEST_F(SetupStoreTest, OddNamesRoundTripInsideTheFolder) {
    std::string error;
    std::vector<std::string> saved;
    for (const std::string& name : oddNames()) {
        // Save must refuse what NameProblem refuses, without relying on its caller to ask first.
        if (!setups::NameProblem(name).empty()) {
            EXPECT_FALSE(m_store.Save(name, kRef, error));
            continue;
        }
        SSetup setup = kRef;
        // The amplitude level serves as a running number: if two names shared a file, the first
        // would load the number of the second.
        setup.nAmplitudeLevel = static_cast<unsigned>(saved.size());
        ASSERT_TRUE(m_store.Save(name, setup, error)) << name << ": " << error;
        saved.push_back(name);
    }
    std::vector<std::string> files = Files();
    EXPECT_EQ(files.size(), saved.size() + 1);  // the folder and one file a setup in it
    for (const std::string& file : files) {
        EXPECT_TRUE(file == "setups" || fs::path(file).parent_path() == "setups") << file;
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        SSetup setup;
        ASSERT_TRUE(m_store.Load(saved[i], setup, error)) << saved[i];
        EXPECT_EQ(setup.nAmplitudeLevel, i);
    }
    std::vector<std::string> listed;
    // The result of List is not sorted here while the saved names are, so the comparison also
    // checks the order in which List gives them.
    for (const setups::SSetupEntry& entry : m_store.List()) {
        EXPECT_TRUE(entry.bParsed) << entry.fileName << ": " << entry.problem;
        listed.push_back(entry.name);
    }
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(listed, saved);
}

TEST_F(SetupStoreTest, SaveReplacesRenameMovesRemoveDeletes) {
    std::string error;
    SSetup setup;
    // A missing folder is an empty list, not a failure.
    EXPECT_TRUE(m_store.List().empty());  // no folder yet
    EXPECT_FALSE(m_store.Load("ref", setup, error));
    EXPECT_EQ(error, "no setup named \"ref\"");
    ASSERT_TRUE(m_store.Save("ref", kRef, error));
    SSetup changed = kRef;
    changed.dFrequency = 2000.0;
    ASSERT_TRUE(m_store.Save("ref", changed, error));
    // Saving under a name in use replaces its file: there is still one entry, and it loads the
    // changed frequency.
    ASSERT_EQ(m_store.List().size(), 1U);
    ASSERT_TRUE(m_store.Load("ref", setup, error));
    EXPECT_EQ(setup, changed);

    ASSERT_TRUE(m_store.Save("other", kRef, error));
    // Rename does not overwrite. A taken name is an error and both setups stay.
    EXPECT_FALSE(m_store.Rename("ref", "other", error));
    EXPECT_EQ(error, "a setup named \"other\" is there already");
    EXPECT_FALSE(m_store.Rename("missing", "new", error));
    ASSERT_TRUE(m_store.Rename("ref", "2 kHz", error)) << error;
    EXPECT_FALSE(m_store.Load("ref", setup, error));
    ASSERT_TRUE(m_store.Load("2 kHz", setup, error));
    EXPECT_EQ(setup, changed);
    // The whole list of files is compared, so a leftover of the old name or of a write in progress
    // would show.
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"setups", "setups/2 kHz.setup", "setups/other.setup"}));

    ASSERT_TRUE(m_store.Remove("2 kHz", error));
    EXPECT_FALSE(m_store.Remove("2 kHz", error));
    EXPECT_EQ(Files(), (std::vector<std::string>{"setups", "setups/other.setup"}));
    // The name is fine; the values are checked as well before anything is written.
    EXPECT_FALSE(m_store.Save("ref", {9, 1000.0, 0, 0, 0}, error));  // no such wave
}

// A file that does not parse is listed with its fault and outlives every operation, even one
// on the name whose file it has taken.
TEST_F(SetupStoreTest, BrokenFilesAreListedAndKept) {
    const std::string garbage = "Wave = Square\nAmplitude = lots\n";
    // One byte over the limit. Nothing but '#' would otherwise be a comment, so the size alone can
    // give the fault expected below.
    const std::string large(setups::kMaxSetupFileBytes + 1, '#');
    // Holds the very file name that a setup called "ref" would get. The save below has to go
    // elsewhere, to "ref~2.setup".
    Put("ref.setup", garbage);
    Put("large.setup", large);
    Put("notes.txt", "not a setup");
    // Has neither the ending of a setup nor a name that SetupFileName gives, as it starts with a
    // dot. List must pass over it, and over the folder below, though that has the right ending.
    Put(".ref.setup.new", "a write cut short");
    fs::create_directories(m_folder / "folder.setup");
    std::string error;
    ASSERT_TRUE(m_store.Save("ref", kRef, error)) << error;
    ASSERT_TRUE(m_store.Save("x", kRef, error));
    EXPECT_TRUE(m_store.Rename("x", "ref2", error));
    // Remove takes the name of a setup, and a file that does not parse has none, whatever the file
    // is called.
    EXPECT_FALSE(m_store.Remove("large", error));

    const std::vector<setups::SSetupEntry> entries = m_store.List();
    // Two setups by name, then two broken files by file name. The note, the unfinished write and
    // the folder are left out.
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_EQ(entries[0].name, "ref");
    EXPECT_EQ(entries[0].fileName, "ref~2.setup");
    EXPECT_EQ(entries[1].name, "ref2");
    EXPECT_FALSE(entries[2].bParsed);
    EXPECT_EQ(entries[2].fileName, "large.setup");
    EXPECT_EQ(entries[2].problem, "larger than a setup can be");
    EXPECT_FALSE(entries[3].bParsed);
    EXPECT_EQ(entries[3].fileName, "ref.setup");
    EXPECT_EQ(entries[3].problem, "line 2: Amplitude: an amplitude from 0 to 4.81 V is wanted");
    EXPECT_EQ(Read("ref.setup"), garbage);
    EXPECT_EQ(Read("large.setup"), large);
    EXPECT_EQ(Read("notes.txt"), "not a setup");
}

// Each step's state, as the steps of the plan are sent one by one: the lowest and highest
// volts it puts out never pass those of the old or the new setting.
TEST(SetupPlan, NeverMoreThanEitherSetting) {
    // The output swings by half the amplitude to each side of an offset that is zero or negative.
    // For kRef the centre is -1.0017 V and the half 1.65375 V, so it runs from about -2.655 V to
    // 0.652 V.
    auto extremes = [](const SSetup& s) {
        const double centre = -0.0189 * s.nOffsetLevel;
        const double half = 0.0189 * s.nAmplitudeLevel / 2.0;
        return std::pair{centre - half, centre + half};
    };
    // Both ends, their neighbours and a value between, for four quantities: 625 pairs of settings.
    const unsigned kLevels[] = {0, 1, 100, 254, 255};
    for (const unsigned fromAmplitude : kLevels) {
        for (const unsigned toAmplitude : kLevels) {
            for (const unsigned fromOffset : kLevels) {
                for (const unsigned toOffset : kLevels) {
                    const SSetup from{0, 1000.0, fromAmplitude, fromOffset, 0};
                    const SSetup to{4, 2000.0, toAmplitude, toOffset, 2};
                    const auto [fromLow, fromHigh] = extremes(from);
                    const auto [toLow, toHigh] = extremes(to);
                    // Follows the generator as the steps arrive. Wave, frequency and filter steps
                    // are checked too but do not move these volts.
                    SSetup now = from;
                    for (const ESetupStep step : setups::PlanSetup(from, to)) {
                        if (step == ESetupStep::kAmplitude) now.nAmplitudeLevel = toAmplitude;
                        if (step == ESetupStep::kOffset) now.nOffsetLevel = toOffset;
                        const auto [low, high] = extremes(now);
                        // The order decides. From amplitude 255 at offset 0 to amplitude 0 at
                        // offset 255, moving the offset first would reach -4.8195 - 2.40975, about
                        // -7.23 V, though neither setting goes below -4.82 V. Lowering the
                        // amplitude first avoids that. The 1e-12 allows for rounding.
                        EXPECT_GE(low, std::min(fromLow, toLow) - 1e-12);
                        EXPECT_LE(high, std::max(fromHigh, toHigh) + 1e-12);
                    }
                    // A plan may leave out a step, but not one that is needed to arrive at the new
                    // levels.
                    EXPECT_EQ(now.nAmplitudeLevel, toAmplitude);
                    EXPECT_EQ(now.nOffsetLevel, toOffset);
                }
            }
        }
    }
}

TEST(SetupPlan, OrderOfSteps) {
    using S = ESetupStep;
    struct SCase {
        SSetup from, to;
        std::vector<S> steps;
    };
    // A field that is the same in both settings gets no step. The amplitude goes first when it
    // falls, as from 200 to 175, and last when it rises, as from 100 to 175; the others keep one
    // order. In the last row -1 and 0.0 match no real setting, so wave, frequency and filter are
    // sent.
    const std::vector<SCase> kCases{
        {kRef, kRef, {}},
        {{4, 1000.0, 200, 53, 2}, kRef, {S::kAmplitude}},
        {{4, 1000.0, 100, 53, 2}, kRef, {S::kAmplitude}},
        {{0, 1000.0, 200, 0, 0},
         kRef,
         {S::kAmplitude, S::kWave, S::kFilter, S::kOffset}},  // down first
        {{0, 500.0, 100, 0, 3},
         kRef,
         {S::kWave, S::kFrequency, S::kFilter, S::kOffset, S::kAmplitude}},  // up last
        {{4, 2000.0, 175, 53, 2}, kRef, {S::kFrequency}},
        {{-1, 0.0, 0, 0, -1},
         kRef,
         {S::kWave, S::kFrequency, S::kFilter, S::kOffset, S::kAmplitude}},  // nothing known
    };
    for (const SCase& c : kCases) {
        EXPECT_EQ(setups::PlanSetup(c.from, c.to), c.steps);
    }
}

// The plan as it is sent: each step once, with the new values, and nothing after a step fails.
TEST(SetupPlan, ApplySendsTheStepsUntilOneFails) {
    // Writes each call as a letter and its value, so that one comparison covers order, count and
    // values.
    class CRecorder : public setups::ISetupSteps {
    public:
        bool SetAmplitude(unsigned nLevel) override { return Sent("V" + std::to_string(nLevel)); }
        bool SelectWave(int nWave) override { return Sent("W" + std::to_string(nWave)); }
        bool SetFrequency(double dFrequency) override {
            // The cast drops the decimals that std::to_string would print for a double.
            return Sent("F" + std::to_string(static_cast<int>(dFrequency)));
        }
        bool SetFilter(int nFilter) override { return Sent("L" + std::to_string(nFilter)); }
        bool SetOffset(unsigned nLevel) override { return Sent("O" + std::to_string(nLevel)); }

        std::vector<std::string> sent;
        // More than the five steps a plan can have here, so by default none fails.
        std::size_t nFailAt = 99;

    private:
        // Fails when nFailAt steps have gone through: with 2, the third call is refused and not
        // recorded.
        bool Sent(std::string step) {
            if (sent.size() == nFailAt) return false;
            sent.push_back(std::move(step));
            return true;
        }
    };
    // Every field differs from kRef, so all five steps are due, with the falling amplitude in
    // front.
    const SSetup from{0, 500.0, 200, 0, 3};
    CRecorder recorder;
    EXPECT_TRUE(setups::ApplySetup(from, kRef, recorder));
    EXPECT_EQ(recorder.sent, (std::vector<std::string>{"V175", "W4", "F1000", "L2", "O53"}));
    CRecorder failing;
    failing.nFailAt = 2;
    EXPECT_FALSE(setups::ApplySetup(from, kRef, failing));
    EXPECT_EQ(failing.sent, (std::vector<std::string>{"V175", "W4"}));
}

TEST(SlotNames, ThroughTheSettings) {
    CFakeStore store;
    std::string error;
    EXPECT_EQ(setups::SlotName(store, 2), "");
    ASSERT_TRUE(setups::WriteSlotName(store, 2, "1 kHz ref", error));
    // Slots count from 0 in the code and from 1 in the settings, so slot 2 is stored under "3".
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // brackets.
    EXPECT_EQ((store.m_strings[{"Slots", "3"}]), "1 kHz ref");  // as the radio is captioned
    EXPECT_EQ(setups::SlotName(store, 2), "1 kHz ref");
    EXPECT_EQ(setups::SlotName(store, 3), "");
    // Unlike a setup, a slot may have an empty name: that is how a name is taken away.
    ASSERT_TRUE(setups::WriteSlotName(store, 2, "", error));
    EXPECT_EQ(setups::SlotName(store, 2), "");

    // The slots are 0 to 7; 8 and -1 lie just outside.
    EXPECT_FALSE(setups::WriteSlotName(store, 8, "x", error));
    EXPECT_FALSE(setups::WriteSlotName(store, -1, "x", error));
    EXPECT_FALSE(setups::WriteSlotName(store, 0, "two\nlines", error));
    EXPECT_FALSE(setups::WriteSlotName(store, 0, repeated("x", 201), error));
    // The refused names above were for slot 0, whose key is "1": a refused write leaves no entry.
    EXPECT_EQ(store.m_strings.count({"Slots", "1"}), 0U);
    // A hand-edited settings file: what is not a name is no name.
    store.m_strings[{"Slots", "8"}] = " padded";
    // Slot 7 is the last, stored under "8". Its text starts with a blank, which the rules for
    // names forbid, so it reads as unnamed.
    EXPECT_EQ(setups::SlotName(store, 7), "");
    // A slot out of range reads as unnamed too, while writing to it is an error.
    EXPECT_EQ(setups::SlotName(store, 8), "");
    store.m_strWriteError = "disk full";
    EXPECT_FALSE(setups::WriteSlotName(store, 0, "x", error));
    // The store's own reason reaches the caller unchanged.
    EXPECT_EQ(error, "disk full");
}

}  // namespace
