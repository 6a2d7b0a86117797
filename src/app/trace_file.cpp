// SPDX-License-Identifier: MIT
#include "app/trace_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Writes a line trace to one file or terminal and keeps a regular file's size in check. Open and
// Rotate both go through OpenFile, which judges what it has opened before the trace uses it;
// WriteLine counts the bytes, rotates when due and hands the line to WriteAll. A failed write or
// rotation ends in Stop, and from then on WriteLine returns at once until Open is called again.
constexpr std::string_view kRotatedSuffix = ".1";
constexpr int kCreateMode = 0666;

std::string errorText(int nError) {
    return std::error_code(nError, std::generic_category()).message();
}

#ifndef _WIN32
std::string kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}
#endif

}  // namespace

CTraceFile::~CTraceFile() {
    Close();
}

bool CTraceFile::Open(const std::string& path, std::uint64_t nMaxBytes, std::string& error) {
    Close();
    m_strPath = path;
    m_nMaxBytes = nMaxBytes;
    m_nWritten = 0;
    m_bStopped = false;
#ifndef _WIN32
    // What is there is looked at before it is opened: a FIFO is never opened at all.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
        error = "it is a FIFO, not a regular file or a terminal";
        return false;
    }
#endif
    return OpenFile(error);
}

bool CTraceFile::OpenFile(std::string& error) {
#ifndef _WIN32
    // There is no O_TRUNC: the file is emptied below, once fstat has shown that it is a regular
    // one.
    const int fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          kCreateMode);
    if (fd < 0) {
        error = errorText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // errno is read before close, which may change it.
        error = errorText(errno);
        ::close(fd);
        return false;
    }
    m_bRegular = S_ISREG(info.st_mode);
    if (!m_bRegular && ::isatty(fd) != 1) {
        error = "it is " + kindOf(info.st_mode) + ", not a regular file or a terminal";
        ::close(fd);
        return false;
    }
    // Opened without waiting; from here on a write waits as a write should.
    const int nFlags = ::fcntl(fd, F_GETFL);
    if ((m_bRegular && ::ftruncate(fd, 0) != 0) || nFlags < 0 ||
        ::fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) {
        error = errorText(errno);
        ::close(fd);
        return false;
    }
    m_hFile = fd;
    return true;
#else
    std::FILE* pFile = std::fopen(m_strPath.c_str(), "wb");
    if (pFile == nullptr) {
        error = errorText(errno);
        return false;
    }
    std::fclose(pFile);
    m_bRegular = true;
    // Only a mark that the trace is open, for the test in WriteLine; each WriteAll opens the file
    // anew.
    m_hFile = 0;
    return true;
#endif
}

void CTraceFile::WriteLine(std::string_view line) {
    if (m_bStopped || m_hFile < 0) return;
    std::string bytes(line);
    bytes += '\n';
    // An empty file takes a line of any length; otherwise a line over the limit would push an
    // empty file onto FILE.1. With a limit of 100 and 90 written, 9 characters and the newline
    // just fit, while 10 make 101 and rotate first.
    if (m_bRegular && m_nWritten > 0 && m_nWritten + bytes.size() > m_nMaxBytes && !Rotate()) {
        return;
    }
    if (!WriteAll(bytes)) return Stop(errorText(errno));
    m_nWritten += bytes.size();
}

// The file so far becomes FILE.1; the trace goes on in a new FILE.
bool CTraceFile::Rotate() {
    const std::string rotated = m_strPath + std::string(kRotatedSuffix);
    Close();
    std::string error;
    if (std::rename(m_strPath.c_str(), rotated.c_str()) != 0) {
        Stop("it cannot become " + rotated + ": " + errorText(errno));
        return false;
    }
    if (!OpenFile(error)) {
        Stop(error);
        return false;
    }
    m_nWritten = 0;
    return true;
}

bool CTraceFile::WriteAll(std::string_view bytes) {
#ifndef _WIN32
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_hFile, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // A write of no bytes sets no errno, so one is given for WriteLine to report.
            if (n == 0) errno = EIO;
            return false;
        }
    }
    return true;
#else
    std::FILE* pFile = std::fopen(m_strPath.c_str(), "ab");
    if (pFile == nullptr) return false;
    const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result also
    // shows a failed flush.
    return std::fclose(pFile) == 0 && bWritten;
#endif
}

void CTraceFile::Stop(const std::string& reason) {
    // Set before the sink is called, so a sink that writes a line to this same trace comes
    // straight back.
    m_bStopped = true;
    Close();
    if (m_failure) m_failure("The trace " + m_strPath + " stopped: " + reason + ".");
}

void CTraceFile::Close() {
#ifndef _WIN32
    if (m_hFile >= 0) ::close(m_hFile);
#endif
    m_hFile = -1;
}
