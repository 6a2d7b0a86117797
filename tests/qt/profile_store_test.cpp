// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <ostream>
#include <string>

#include "framework/app_name.h"
#include "setups/slot_names.h"
#include "store/qt_profile_store.h"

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
    ASSERT_TRUE(writeFile(path,
                          "[Ports]\nCOM1=/dev/ttyACM0 ; mine\nCOM2=\"/dev/by-id/a,b\"\n"
                          "COM3=/dev/by-id/a,b\n"));
    CQtProfileStore store;
    EXPECT_EQ(store.GetProfileString("Ports", "COM1", ""), "/dev/ttyACM0");
    EXPECT_EQ(store.GetProfileString("Ports", "COM2", ""), "/dev/by-id/a,b");
    EXPECT_EQ(store.GetProfileString("Ports", "COM3", "none"), "none") << "QSettings reads a list";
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
                      SFileCase{"UnclosedSection", "[Kolvane\nPort=3\n", 3},
                      SFileCase{"InlineComment", "[Kolvane]\nPort=4 ; the adapter\n", 4},
                      SFileCase{"CarriageReturns", "[Kolvane]\rKeepAliveMs=9\rPort=6", 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Several strings of one section go into the file in one write, each as QSettings reads it back.
TEST(ProfileStoreWriteTest, SeveralStringsOfOneSectionInOneWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("store.conf");
    ASSERT_TRUE(writeFile(path, "[Slots]\r\n1=old ; mine\r\n"));
    CQtProfileStore store(path, {"Slots"});
    const SProfileString values[] = {{"1", "1 kHz, sine"}, {"2", "@@ref"}, {"3", " x;y "}};
    ASSERT_TRUE(store.WriteProfileStrings("Slots", values)) << store.WriteError();
    EXPECT_EQ(readFile(path), "[Slots]\r\n1=\"1 kHz, sine\" ; mine\r\n2=@@@ref\r\n3=\" x;y \"\r\n");
    QSettings settings(path, QSettings::IniFormat);
    for (const SProfileString& v : values) {
        EXPECT_EQ(settings.value("Slots/" + QString::fromUtf8(v.entry.data())).toString(),
                  QString::fromUtf8(v.value.data()));
        EXPECT_EQ(store.GetProfileString("Slots", v.entry, ""), v.value);
    }
}

// A header without its "]" names a section, as QSettings reads it: its keys stay its own.
TEST(ProfileStoreWriteTest, AnUnclosedHeaderKeepsItsKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath("store.conf");
    ASSERT_TRUE(writeFile(path, "[Kolvane]\nSentChar=70\n[Other\nPort=3\n"));
    CQtProfileStore store(path);
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 1);
    EXPECT_TRUE(store.WriteProfileInt("Kolvane", "Port", 5));
    EXPECT_EQ(readFile(path), "[Kolvane]\nSentChar=70\nPort=5\n[Other\nPort=3\n");
    EXPECT_EQ(CQtProfileStore(path).GetProfileInt("Other", "Port", 1), 3);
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
    ASSERT_TRUE(QFile::link(dir.filePath("loop.conf"), dir.filePath("loop.conf")));
    struct Case {
        const char* path;
        std::string readProblem;
        std::string writeError;
    };
    const Case cases[] = {
        {"folder.conf", "it is a folder, not a file", "it is a folder, not a file"},
        {"fifo.conf", "it is not a regular file", "it is not a regular file"},
        {"plain/store.conf", "", "its folder cannot be made"},
        {"loop.conf", "it is a link that leads back to itself",
         "it is a link that leads back to itself"},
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

// Each write reads the file again, whatever its size and time say: here it was replaced by
// one of the same size and modification time.
TEST(ProfileStoreWriteTest, AWriteReadsTheFileAgainEvenAtTheSameSizeAndTime) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kolvane.conf");
    ASSERT_TRUE(writeFile(path, "[Ports]\nCOM2=/dev/ttyACM1\n"));
    CQtProfileStore store(path);
    ASSERT_TRUE(store.WriteProfileInt("Kolvane", "Port", 2));
    const QDateTime modified = QFileInfo(path).lastModified();
    const QByteArray text = readFile(path).toUtf8();
    QByteArray same = text;
    same.replace("ttyACM1", "ttyACM7");
    ASSERT_TRUE(writeFile(path, same));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    ASSERT_TRUE(store.WriteProfileInt("Kolvane", "SentChar", 66));
    EXPECT_EQ(store.GetProfileString("Ports", "COM2", ""), "/dev/ttyACM7");
    EXPECT_TRUE(readFile(path).contains("COM2=/dev/ttyACM7"));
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
    const QByteArray tail = "[Ports]\nCOM1=/dev/ttyACM0 ; no break after it";
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"empty", "", "[Kolvane]\nPort=5\nSentChar=66\n"},
        {"large", "[Kolvane]\nPort=3\n" + notes + tail,
         "[Kolvane]\nPort=5\nSentChar=66\n" + notes + tail},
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

// A settings file that is a link stays a link: the file it names is the one written, also when
// it is not there yet; a link into a folder that is not there is refused, saying where it leads.
TEST(ProfileStoreWriteTest, ALinkIsFollowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("real.conf"), "[Kolvane]\nPort=3\n"));
    struct Case {
        const char* target;
        bool bWritten;
        QString text;
    };
    const Case cases[] = {
        {"real.conf", true, "[Kolvane]\nPort=6\n"},
        {"missing.conf", true, "[Kolvane]\nPort=6\n"},
        {"no-folder/missing.conf", false, ""},
    };
    int nLink = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QString link = dir.filePath(QString("link%1.conf").arg(++nLink));
        ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(c.target)).constData(),
                            QFile::encodeName(link).constData()),
                  0);
        CQtProfileStore store(link);
        EXPECT_EQ(store.ReadProblem(), c.bWritten ? ""
                                                  : "it is a link to " +
                                                        dir.filePath(c.target).toStdString() +
                                                        ", whose folder is missing");
        EXPECT_EQ(store.WriteProfileInt("Kolvane", "Port", 6), c.bWritten) << store.WriteError();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(readFile(dir.filePath(c.target)), c.text);
    }
}

// Rewritten, the file keeps what it had: its mode (read-only, setgid) and, written by root, its
// owner. Anyone else is refused a read-only file with the system's reason.
TEST(ProfileStoreWriteTest, ARewriteKeepsModeAndOwner) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kolvane.conf");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_TRUE(writeFile(path, "[Kolvane]\nPort=3\n"));
    const bool bRoot = ::geteuid() == 0;
    // Someone else's file, as an administrator may find it.
    constexpr uid_t kOther = 4321;
    if (bRoot) {
        ASSERT_EQ(::chown(name.constData(), kOther, kOther), 0);
    }
    ASSERT_EQ(::chmod(name.constData(), 02444), 0);
    CQtProfileStore store(path);
    EXPECT_EQ(store.WriteProfileInt("Kolvane", "Port", 6), bRoot);
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02444u);
    if (!bRoot) {
        EXPECT_EQ(store.WriteError(), "Permission denied");
        GTEST_SKIP() << "only root can write a file of another owner";
    }
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(st.st_gid, kOther);
    EXPECT_EQ(readFile(path), "[Kolvane]\nPort=6\n");
}

// A write that the system refuses part-way (here a limit on the file's size, as a full disk)
// says the system's reason and leaves the file as it was.
TEST(ProfileStoreWriteTest, AWriteCutShortSaysTheSystemsReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kolvane.conf");
    ASSERT_TRUE(writeFile(path, "[Kolvane]\nPort=3\n"));
    CQtProfileStore store(path);
    ASSERT_EQ(store.GetProfileInt("Kolvane", "Port", 1), 3);
    // More than the limit allows, and more than Qt buffers before it writes.
    const std::string longValue(64 * 1024, 'x');
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool bWritten = store.WriteProfileString("Notes", "long", longValue);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(store.WriteError(), "File too large");
    EXPECT_EQ(readFile(path), "[Kolvane]\nPort=3\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// While another program holds the lock, a write waits for it, and then gives up without touching
// the file, saying so.
TEST(ProfileStoreWriteTest, AWriteUnderAnotherProgramsLockDoesNotLand) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kolvane.conf");
    ASSERT_TRUE(writeFile(path, "[Kolvane]\nPort=3\n"));
    QLockFile held(path + ".lock");
    ASSERT_TRUE(held.tryLock(0));
    CQtProfileStore store(path);
    EXPECT_FALSE(store.WriteProfileInt("Kolvane", "Port", 6));
    EXPECT_EQ(store.WriteError(),
              "another program is writing it (" + path.toStdString() + ".lock is held)");
    EXPECT_EQ(readFile(path), "[Kolvane]\nPort=3\n");
    held.unlock();
    EXPECT_TRUE(store.WriteProfileInt("Kolvane", "Port", 6)) << store.WriteError();
}

// Kolvane and QSettings writing the same file at once exclude each other through QSettings'
// own lock file: every write of both lands.
TEST(ProfileStoreWriteTest, KolvaneAndQSettingsWritingAtOnceLoseNothing) {
    constexpr int kWrites = 300;
    QTemporaryDir dir;
    const QString path = dir.filePath("kolvane.conf");
    QProcess other;
    other.start(QStringLiteral(KOLVANE_QSETTINGS_WRITER), {path, QString::number(kWrites)});
    ASSERT_TRUE(other.waitForReadyRead(30000)) << "the QSettings writer did not start";
    CQtProfileStore store(path);
    int nFailed = 0;
    for (int n = 1; n <= kWrites; ++n) {
        nFailed += store.WriteProfileInt("Kolvane", "k" + std::to_string(n), n) ? 0 : 1;
    }
    ASSERT_TRUE(other.waitForFinished(120000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_EQ(nFailed, 0) << store.WriteError();

    QSettings settings(path, QSettings::IniFormat);
    int nLost = 0;
    for (int n = 1; n <= kWrites; ++n) {
        nLost += settings.value(QString("Kolvane/k%1").arg(n)).toInt() == n ? 0 : 1;
        nLost += settings.value(QString("Other/q%1").arg(n)).toInt() == n ? 0 : 1;
    }
    EXPECT_EQ(nLost, 0);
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
