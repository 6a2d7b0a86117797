// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>
#include <string>

#include "framework/app_name.h"
#include "qt/qt_profile_store.h"
#include "setups/slot_names.h"

namespace {

// main() points XDG_CONFIG_HOME at a directory of this run before Qt starts.
QString configHome() {
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

QString readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Each test names its own application, so no two share a settings file.
class ProfileStoreTest : public ::testing::Test {
protected:
    void TearDown() override { SetAppName(m_strOldName); }
    QString UseApp(const std::string& name) {
        SetAppName(name);
        return configHome() + "/Brevkon/" + QString::fromStdString(name) + ".conf";
    }

    std::string m_strOldName = GetAppName();
};

TEST_F(ProfileStoreTest, WritesToTheUsersConfigFileUnderTheCompanyAndAppName) {
    ASSERT_FALSE(configHome().isEmpty());
    const QString path = UseApp("kolvane-store-write");
    {
        CQtProfileStore store;
        EXPECT_EQ(store.Location(), path);
        EXPECT_TRUE(store.WriteProfileInt("Kolvane", "Port", 7));
        EXPECT_TRUE(store.WriteProfileInt("Kolvane", "SentChar", 255));
        // On disk at once, not only when the store goes.
        EXPECT_TRUE(readFile(path).contains("[Kolvane]\nPort=7\nSentChar=255"));
    }
    CQtProfileStore again;
    EXPECT_EQ(again.GetProfileInt("Kolvane", "Port", 1), 7);
    EXPECT_EQ(again.GetProfileInt("Kolvane", "SentChar", 65), 255);
}

TEST_F(ProfileStoreTest, AbsentValuesGiveTheDefaultsAndReadingWritesNothing) {
    const QString path = UseApp("kolvane-store-absent");
    CQtProfileStore store;
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 1);
    EXPECT_EQ(store.GetProfileInt("Kolvane", "SentChar", 65), 65);
    EXPECT_EQ(store.GetProfileString("Ports", "COM3", "none"), "none");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ProfileStoreTest, ReadsPortNamesAsStrings) {
    const QString path = UseApp("kolvane-store-ports");
    ASSERT_TRUE(QDir().mkpath(configHome() + "/Brevkon"));
    ASSERT_TRUE(writeFile(path, "[Ports]\nCOM1=/dev/ttyACM0\nCOM2=/dev/serial/by-id/a,b\n"));
    CQtProfileStore store;
    EXPECT_EQ(store.GetProfileString("Ports", "COM1", ""), "/dev/ttyACM0");
    EXPECT_EQ(store.GetProfileString("Ports", "COM2", ""), "/dev/serial/by-id/a,b");
}

struct SFileCase {
    const char* name;
    QByteArray contents;
    int nExpected;  // "Port" with default 1
};

void PrintTo(const SFileCase& c, std::ostream* pOut) {
    *pOut << c.name;
}

class ProfileFileTest : public ::testing::TestWithParam<SFileCase> {};

// Whatever is in the file, reading gives a value or the default, and never fails.
TEST_P(ProfileFileTest, ReadsTheValueOrTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath("store.conf");
    ASSERT_TRUE(writeFile(path, GetParam().contents));
    CQtProfileStore store(path);
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), GetParam().nExpected);
    EXPECT_EQ(store.GetProfileInt("Kolvane", "SentChar", 65), 65);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileFileTest,
    ::testing::Values(SFileCase{"Plain", "[Kolvane]\nPort=3\n", 3},
                      SFileCase{"Negative", "[Kolvane]\nPort=-4\n", -4},
                      SFileCase{"NotANumber", "[Kolvane]\nPort=abc\n", 1},
                      SFileCase{"BeyondInt", "[Kolvane]\nPort=4294967296\n", 1},
                      SFileCase{"Empty", "", 1}, SFileCase{"OtherSection", "[Other]\nPort=3\n", 1},
                      SFileCase{"Binary", QByteArray("\xff\xfe\0[Kol\x01\nPort\0=\x80", 16), 1},
                      SFileCase{"UnclosedSection", "[Kolvane\nPort=3\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Writing over a file that did not parse lands, and from then on the file reads again.
TEST(ProfileStoreWriteTest, AWriteOverACorruptFileLandsAndReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("store.conf");
    ASSERT_TRUE(writeFile(path, "[Kolvane\nPort=3\n"));
    CQtProfileStore store(path);
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 1);
    EXPECT_TRUE(store.WriteProfileInt("Kolvane", "Port", 5));
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 5);
    EXPECT_EQ(CQtProfileStore(path).GetProfileInt("Kolvane", "Port", 1), 5);
}

// A file that cannot be written (here its path is a directory) reports the failed write.
TEST(ProfileStoreWriteTest, AWriteThatDoesNotLandReportsFalse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("store.conf");
    ASSERT_TRUE(QDir().mkpath(path));
    CQtProfileStore store(path);
    EXPECT_FALSE(store.WriteProfileInt("Kolvane", "Port", 2));
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 1);
}

// A path that is no regular file is neither read (a FIFO would block until written to) nor
// written over; a write that cannot land says why, and changes nothing on disk.
TEST(ProfileStoreWriteTest, WhereTheFileCannotBeTheWriteSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("plain"), "x"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.conf")));
    ASSERT_EQ(mkfifo(dir.filePath("fifo.conf").toLocal8Bit().constData(), 0600), 0);
    struct Case {
        const char* path;
        std::string readProblem;
        std::string writeError;
    };
    const Case cases[] = {
        {"folder.conf", "it is a folder, not a file", "it is a folder, not a file"},
        {"fifo.conf", "it is not a regular file", "it is not a regular file"},
        {"plain/store.conf", "", "its folder cannot be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CQtProfileStore store(dir.filePath(c.path));
        EXPECT_EQ(store.ReadProblem(), c.readProblem);
        EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 1);
        const SProfileInt values[] = {{"Port", 5}, {"SentChar", 66}};
        EXPECT_FALSE(store.WriteProfileInts("Kolvane", values));
        EXPECT_EQ(store.WriteError(), c.writeError);
        EXPECT_EQ(store.GetLocation(), dir.filePath(c.path).toStdString());
    }
    EXPECT_EQ(readFile(dir.filePath("plain")), "x");
    EXPECT_TRUE(QFileInfo(dir.filePath("fifo.conf")).exists());
    EXPECT_FALSE(QFileInfo(dir.filePath("fifo.conf")).isFile());
}

// Nothing the user wrote by hand is lost: a file that does not parse gives the defaults and says
// where; before it is written over, its text is kept beside it, once.
TEST(ProfileStoreWriteTest, AFileThatDoesNotParseIsCopiedAsideBeforeItIsWrittenOver) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kolvane.conf");
    const QByteArray original = "Note=\"see manual\n[Ports]\nCOM1=/dev/ttyACM0\n";
    ASSERT_TRUE(writeFile(path, original));
    CQtProfileStore store(path);
    EXPECT_NE(store.ReadProblem().find("line 1 "), std::string::npos) << store.ReadProblem();
    EXPECT_EQ(store.GetProfileString("Ports", "COM1", "none"), "none");

    const SProfileInt values[] = {{"Port", 5}, {"SentChar", 66}};
    ASSERT_TRUE(store.WriteProfileInts("Kolvane", values)) << store.WriteError();
    EXPECT_EQ(readFile(path + ".broken"), original);
    EXPECT_EQ(readFile(path), "[Ports]\nCOM1=/dev/ttyACM0\n\n[Kolvane]\nPort=5\nSentChar=66\n");
    EXPECT_EQ(store.GetProfileString("Ports", "COM1", "none"), "/dev/ttyACM0");

    ASSERT_TRUE(store.WriteProfileInts("Kolvane", values));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "the file parses now";

    // Broken again, with a copy already there: the next copy is dated, the first one stays.
    ASSERT_TRUE(writeFile(path, "[Kolvane\n"));
    ASSERT_TRUE(store.WriteProfileInts("Kolvane", values));
    EXPECT_EQ(readFile(path + ".broken"), original);
    const QStringList copies = QDir(dir.path()).entryList({"kolvane.conf.broken-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readFile(dir.filePath(copies.front())), "[Kolvane\n");
}

// The file is read once for the run, and each write starts from the file as it is then, so
// that what the user changed there meanwhile stays.
TEST(ProfileStoreWriteTest, ReadOnceAndWrittenOverWhatIsThereNow) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kolvane.conf");
    ASSERT_TRUE(writeFile(path, "[Kolvane]\nPort=3\n"));
    CQtProfileStore store(path);
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 3);
    ASSERT_TRUE(writeFile(path, "; by hand\n[Kolvane]\nPort=4\n[Ports]\nCOM2=/dev/ttyACM1\n"));
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 3) << "not read again";

    ASSERT_TRUE(store.WriteProfileInt("Kolvane", "SentChar", 66));
    EXPECT_EQ(readFile(path),
              "; by hand\n[Kolvane]\nPort=4\nSentChar=66\n[Ports]\nCOM2=/dev/ttyACM1\n");
    EXPECT_EQ(store.GetProfileString("Ports", "COM2", ""), "/dev/ttyACM1");
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 4);
}

// A write changes the lines of its values and keeps every other byte, in a file too large to go
// out in one piece as in an empty one.
TEST(ProfileStoreWriteTest, AWriteKeepsEveryOtherByte) {
    QByteArray notes = "[Notes]\n";
    for (int n = 0; notes.size() < 9 * 1024 * 1024 + 7; ++n) {
        notes += "note" + QByteArray::number(n) + "=" + QByteArray(1000, 'x') + "\n";
    }
    const QByteArray tail = "[Ports]\nCOM1=/dev/ttyACM0";
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"empty", "", "[Kolvane]\nPort=5\nSentChar=66\n"},
        {"large", "[Kolvane]\nPort=3\n" + notes + tail,
         "[Kolvane]\nPort=5\nSentChar=66\n" + notes + tail + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("kolvane.conf");
        ASSERT_TRUE(writeFile(path, c.before));
        CQtProfileStore store(path);
        const SProfileInt values[] = {{"Port", 5}, {"SentChar", 66}};
        ASSERT_TRUE(store.WriteProfileInts("Kolvane", values)) << store.WriteError();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == c.after);
        EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 5);
    }
}

// A settings file that is a link stays a link: the file it names is the one written.
TEST(ProfileStoreWriteTest, ALinkIsFollowed) {
    QTemporaryDir dir;
    const QString target = dir.filePath("real.conf");
    const QString link = dir.filePath("kolvane.conf");
    ASSERT_TRUE(writeFile(target, "[Kolvane]\nPort=3\n"));
    ASSERT_TRUE(QFile::link(target, link));
    CQtProfileStore store(link);
    ASSERT_TRUE(store.WriteProfileInt("Kolvane", "Port", 6));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), "[Kolvane]\nPort=6\n");
}

}  // namespace

namespace {

// Slot names are free text of one line: what the settings file's own syntax uses comes back as
// it was written, through a fresh store that reads the file.
TEST_F(ProfileStoreTest, SlotNamesOfAnyTextComeBack) {
    UseApp("kolvane-store-slot-names");
    const std::string kNames[] = {
        "1 kHz ref",
        "a;b # c",
        "x = y",
        "\"quoted\"",
        "back\\slash",
        "[Slots]",
        "\xC3\xA9t\xC3\xA9 \xE6\xB3\xA2",
        std::string(200, 'n'),
    };
    {
        CQtProfileStore store;
        for (int slot = 0; slot < 8; ++slot) {
            std::string error;
            ASSERT_TRUE(setups::WriteSlotName(store, slot, kNames[slot], error)) << error;
        }
    }
    CQtProfileStore store;
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(setups::SlotName(store, slot), kNames[slot]) << slot;
    }
}

}  // namespace
