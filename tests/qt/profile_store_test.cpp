#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>
#include <string>

#include "framework/app_name.h"
#include "qt/qt_profile_store.h"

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

}  // namespace
