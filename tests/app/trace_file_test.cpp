// SPDX-License-Identifier: MIT
// The panel's trace file: what it refuses to open, at once; its size kept by moving it to
// FILE.1; a failed write said once, after which the trace stops.
#include "app/trace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "pty/pseudo_terminal.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hang_guard.h"

namespace {

constexpr std::uint64_t kLimit = 10 * 1000 * 1000;

class TraceFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path(const char* pName) const { return m_dir.filePath(pName).toStdString(); }

    QTemporaryDir m_dir;
};

// A FIFO with no reader would block an open for writing until one came; one with a reader
// would take the trace away. Neither is opened.
TEST_F(TraceFileTest, RefusesWhatIsNoRegularFileOrTerminalAtOnce) {
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::string folder = Path("folder");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string readFifo = Path("read-fifo");
    ASSERT_EQ(::mkfifo(readFifo.c_str(), 0666), 0);
    const int hReader = ::open(readFifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(hReader, 0);
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "it is a FIFO, not a regular file or a terminal"},
        {readFifo, "it is a FIFO, not a regular file or a terminal"},
        {"/dev/full", "it is a device, not a regular file or a terminal"},
        {folder, "Is a directory"},
        {Path("no-such-folder/trace"), "No such file or directory"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        CTraceFile trace;
        std::string error;
        {
            CHangGuard guard;
            EXPECT_FALSE(trace.Open(path, kLimit, error));
        }
        EXPECT_EQ(error, reason);
    }
    ::close(hReader);
}

TEST_F(TraceFileTest, WritesARegularFileFromEmptyAndATerminal) {
    const std::string file = Path("trace");
    ASSERT_TRUE(WriteFileBytes(file, "an older run\n"));
    CPseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
    {
        CTraceFile trace;
        ASSERT_TRUE(trace.Open(file, kLimit, error)) << error;
        trace.WriteLine("0.000 > ? status query");
    }
    EXPECT_EQ(ReadFileBytes(file), "0.000 > ? status query\n");

    CTraceFile trace;
    ASSERT_TRUE(trace.Open(pty.SlavePath(), kLimit, error)) << error;
    trace.WriteLine("on the terminal");
    const std::vector<std::uint8_t> shown = pty.ReadMaster(16, 1000);
    EXPECT_EQ(std::string(shown.begin(), shown.end()), "on the terminal\n");
}

// Each file stays within the limit, whole lines only; FILE.1 holds the lines just before FILE's.
TEST_F(TraceFileTest, MovesToFileOneAtTheLimitAndKeepsOneOlderFile) {
    const std::string file = Path("trace");
    constexpr std::uint64_t kSmall = 20;
    CTraceFile trace;
    std::string error;
    ASSERT_TRUE(trace.Open(file, kSmall, error)) << error;
    for (const char* pLine : {"line 1 .", "line 2 .", "line 3 .", "line 4 .", "line 5 ."}) {
        trace.WriteLine(pLine);  // nine bytes each: two to a file
    }
    EXPECT_EQ(ReadFileBytes(file + ".1"), "line 3 .\nline 4 .\n");
    EXPECT_EQ(ReadFileBytes(file), "line 5 .\n");
    EXPECT_FALSE(std::filesystem::exists(file + ".2"));

    trace.WriteLine(std::string(30, 'x'));  // longer than the limit: a file of its own
    EXPECT_EQ(ReadFileBytes(file), std::string(30, 'x') + "\n");
    EXPECT_FALSE(trace.IsStopped());
}

TEST_F(TraceFileTest, AFailedWriteIsSaidOnceAndStopsTheTrace) {
    CPseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
    CTraceFile trace;
    std::vector<std::string> said;
    trace.SetFailureSink([&](std::string_view text) { said.emplace_back(text); });
    ASSERT_TRUE(trace.Open(pty.SlavePath(), kLimit, error)) << error;
    trace.WriteLine("before");
    pty.CloseMaster();  // the terminal hangs up: every write to it fails from now on
    trace.WriteLine("lost");
    trace.WriteLine("not tried");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "The trace " + pty.SlavePath() + " stopped: Input/output error.");
    EXPECT_TRUE(trace.IsStopped());
}

}  // namespace
