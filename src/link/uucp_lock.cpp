// SPDX-License-Identifier: MIT
#include "link/uucp_lock.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A lock file is a few bytes; anything longer is not one.
constexpr std::size_t kMaxLockBytes = 256;
// The binary form: a native int and nothing else.
constexpr std::size_t kBinaryPidBytes = sizeof(std::int32_t);
// A command name as a lock file gives it, when the system does not.
constexpr std::size_t kMaxNameBytes = 20;
constexpr std::string_view kLockPrefix = "LCK..";
constexpr std::string_view kDevPrefix = "/dev/";
// The largest pid Linux hands out (PID_MAX_LIMIT); beyond it a number names no process.
constexpr long kMaxPid = 4194304;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isNameChar(char c) {
    return c > ' ' && c < '\x7f';
}

std::optional<long> textPid(std::string_view text) {
    std::size_t nPos = 0;
    while (nPos < text.size() && isBlank(text[nPos])) ++nPos;
    long nPid = 0;
    const char* pBegin = text.data() + nPos;
    const auto [pStop, error] = std::from_chars(pBegin, text.data() + text.size(), nPid);
    if (error != std::errc() || pStop == pBegin) return std::nullopt;
    return nPid;
}

// Text has no NUL; four bytes with one are the binary form (every pid leaves its top byte 0).
std::optional<long> binaryPid(std::string_view bytes) {
    if (bytes.size() != kBinaryPidBytes || bytes.find('\0') == std::string_view::npos) {
        return std::nullopt;
    }
    std::int32_t nPid = 0;
    std::memcpy(&nPid, bytes.data(), sizeof nPid);
    return nPid;
}

// The program a lock names after its pid: "minicom" of "     4711 minicom alice", "sleep" of
// Qt's "4711\nsleep\nhost\n".
std::string nameInLock(std::string_view text) {
    std::size_t nPos = 0;
    while (nPos < text.size() && isBlank(text[nPos])) ++nPos;
    while (nPos < text.size() && text[nPos] >= '0' && text[nPos] <= '9') ++nPos;
    while (nPos < text.size() && (isBlank(text[nPos]) || text[nPos] == '\n')) ++nPos;
    std::size_t nEnd = nPos;
    while (nEnd < text.size() && nEnd - nPos < kMaxNameBytes && isNameChar(text[nEnd])) ++nEnd;
    return std::string(text.substr(nPos, nEnd - nPos));
}

#ifndef _WIN32
std::string errorText(int nError) {
    return std::error_code(nError, std::generic_category()).message();
}

// What sits under the lock's name when it is no regular file, in the user's words.
std::string kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

// The bytes of a small regular file, read so that nothing under its name can block or redirect
// the read: the type is checked before the open, the open follows no link and waits for no
// writer, and what was opened must be what was checked. Sets problem otherwise.
std::optional<std::string> readLockBytes(const std::string& path, std::string& problem) {
    struct stat before {};
    if (::lstat(path.c_str(), &before) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            problem = "cannot be read (" + errorText(errno) + ")";
        return std::nullopt;
    }
    if (!S_ISREG(before.st_mode)) {
        problem = "is " + kindOf(before.st_mode) + ", not a lock file";
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;  // gone meanwhile: no lock
        problem =
            errno == ELOOP ? "is a symbolic link" : "cannot be read (" + errorText(errno) + ")";
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != before.st_ino ||
        opened.st_dev != before.st_dev) {
        problem = "changed while it was read";
    } else if (opened.st_size < 0 || static_cast<std::size_t>(opened.st_size) > kMaxLockBytes) {
        problem = "is " + std::to_string(opened.st_size) + " bytes, too long for a lock file";
    } else {
        std::array<char, kMaxLockBytes + 1> buf{};
        std::size_t nHeld = 0;
        ssize_t nGot = 0;
        while (nHeld < buf.size() &&
               (nGot = ::read(fd, buf.data() + nHeld, buf.size() - nHeld)) > 0) {
            nHeld += static_cast<std::size_t>(nGot);
        }
        if (nGot < 0) {
            problem = "cannot be read (" + errorText(errno) + ")";
        } else if (nHeld > kMaxLockBytes) {
            problem = "is too long for a lock file";  // it grew after the check
        } else {
            bytes.emplace(buf.data(), nHeld);
        }
    }
    ::close(fd);
    return bytes;
}

bool isLiveProcess(long nPid) {
    return ::kill(static_cast<pid_t>(nPid), 0) == 0 || errno == EPERM;
}

std::string commandName(long nPid) {
    std::string problem;
    const std::optional<std::string> text =
        readLockBytes("/proc/" + std::to_string(nPid) + "/comm", problem);
    if (!text) return {};
    std::string name = *text;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\0')) name.pop_back();
    return name;
}

bool canRead(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

bool canWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}
#endif

}  // namespace

// Read as the programs that write them read them, leniently: a live lock taken for stale would
// be broken, which is worse than a stale one taken for live.
std::optional<long> ParseLockPid(std::string_view bytes) {
    std::optional<long> pid = binaryPid(bytes);
    if (!pid) pid = textPid(bytes);
    if (!pid || *pid <= 0 || *pid > kMaxPid) return std::nullopt;
    return pid;
}

std::string SystemLockDirectory(std::string_view systemPath) {
#ifdef _WIN32
    (void)systemPath;
    return {};
#else
    static constexpr std::array<std::string_view, 8> kDirectories{
        "/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
        "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};
    for (const std::string_view directory : kDirectories) {
        const std::string dir(directory);
        if (!canRead(dir)) continue;
        if (exists(LockFilePath(dir, systemPath)) || canWrite(dir)) return dir;
    }
    return {};
#endif
}

std::string LockFilePath(std::string_view lockDirectory, std::string_view systemPath) {
    std::string name(systemPath);
    if (name.starts_with(kDevPrefix)) name.erase(0, kDevPrefix.size());
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::string path(lockDirectory);
    path += '/';
    path += kLockPrefix;
    path += name;
    return path;
}

SLockInfo ReadLock(std::string_view lockDirectory, std::string_view systemPath) {
    SLockInfo info;
#ifdef _WIN32
    (void)lockDirectory;
    (void)systemPath;
#else
    if (lockDirectory.empty()) return info;
    info.strPath = LockFilePath(lockDirectory, systemPath);
    std::string problem;
    const std::optional<std::string> bytes = readLockBytes(info.strPath, problem);
    if (!bytes) {
        // Whatever sits there is somebody's: it is not ours to break.
        if (!problem.empty()) {
            info.state = ELockState::kHeld;
            info.strProblem = info.strPath + " " + problem;
        }
        return info;
    }
    const std::optional<long> pid = ParseLockPid(*bytes);
    if (!pid || !isLiveProcess(*pid)) {
        info.state = ELockState::kStale;
        info.nPid = pid.value_or(0);
        return info;
    }
    info.nPid = *pid;
    info.state = *pid == static_cast<long>(::getpid()) ? ELockState::kOwn : ELockState::kHeld;
    info.strCommand = commandName(*pid);
    if (info.strCommand.empty() && !binaryPid(*bytes)) info.strCommand = nameInLock(*bytes);
#endif
    return info;
}
