// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The file of the panel's --trace. It is opened without waiting, so that a FIFO with no reader
// cannot hold up the start-up, and only when it is a regular file or a terminal. A regular file
// is kept under a size limit: once a line would pass it, the file moves to FILE.1 (replacing an
// older one) and a new FILE begins, so the trace takes at most twice the limit. A write that
// fails stops the trace, and the failure sink hears of it once. POSIX; elsewhere a plain file.
class CTraceFile {
public:
    using FailureSink = std::function<void(std::string_view text)>;

    CTraceFile() = default;
    ~CTraceFile();
    CTraceFile(const CTraceFile&) = delete;
    CTraceFile& operator=(const CTraceFile&) = delete;

    // Opens path, emptying a regular file; false with the reason ("it is a FIFO, not a regular
    // file or a terminal", the system's words) in error.
    bool Open(const std::string& path, std::uint64_t nMaxBytes, std::string& error);
    // Told "The trace FILE stopped: REASON." when a write fails.
    void SetFailureSink(FailureSink sink) { m_failure = std::move(sink); }
    // One line, its newline added, in a single write.
    void WriteLine(std::string_view line);
    bool IsStopped() const { return m_bStopped; }

private:
    bool OpenFile(std::string& error);
    bool Rotate();
    bool WriteAll(std::string_view bytes);
    void Stop(const std::string& reason);
    void Close();

    std::string m_strPath;
    std::uint64_t m_nMaxBytes = 0;
    std::uint64_t m_nWritten = 0;  // in the current file, which this trace began
    int m_hFile = -1;
    bool m_bRegular = false;  // a terminal has no size to keep
    bool m_bStopped = false;
    FailureSink m_failure;
};
