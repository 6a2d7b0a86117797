// SPDX-License-Identifier: MIT
#include "link/uucp_lock.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// A lock file is a few bytes; anything longer is not one.
constexpr std::size_t kMaxLockBytes = 256;
constexpr std::string_view kLockPrefix = "LCK..";
constexpr std::string_view kDevPrefix = "/dev/";
// The largest pid Linux hands out (PID_MAX_LIMIT); beyond it a number names no process.
constexpr long kMaxPid = 4194304;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads at most kMaxLockBytes + 1, so an oversized file shows as such.
std::optional<std::string> readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxLockBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

#ifndef _WIN32
bool isLiveProcess(long nPid) {
    return ::kill(static_cast<pid_t>(nPid), 0) == 0 || errno == EPERM;
}

std::string commandName(long nPid) {
    const std::optional<std::string> text =
        readSmallFile("/proc/" + std::to_string(nPid) + "/comm");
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
#endif

}  // namespace

std::optional<long> ParseLockPid(std::string_view text) {
    std::size_t nPos = 0;
    while (nPos < text.size() && isBlank(text[nPos])) ++nPos;
    long nPid = 0;
    const char* pBegin = text.data() + nPos;
    const char* pEnd = text.data() + text.size();
    const auto [pStop, error] = std::from_chars(pBegin, pEnd, nPid);
    if (error != std::errc() || pStop == pBegin) return std::nullopt;
    // After the digits: the end, or blanks up to the end of the first line.
    const char* p = pStop;
    while (p != pEnd && isBlank(*p)) ++p;
    if (p != pEnd && *p != '\n' && *p != '\r') return std::nullopt;
    if (nPid <= 0 || nPid > kMaxPid) return std::nullopt;
    return nPid;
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
        if (canRead(LockFilePath(dir, systemPath)) || canWrite(dir)) return dir;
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
    const std::optional<std::string> text = readSmallFile(info.strPath);
    if (!text) {
        // A lock that exists but cannot be read is somebody's: it is not ours to break.
        if (::access(info.strPath.c_str(), F_OK) == 0) info.state = ELockState::kHeld;
        return info;
    }
    const std::optional<long> pid =
        text->size() > kMaxLockBytes ? std::nullopt : ParseLockPid(*text);
    if (!pid || !isLiveProcess(*pid)) {
        info.state = ELockState::kStale;
        info.nPid = pid.value_or(0);
        return info;
    }
    info.nPid = *pid;
    info.state = *pid == static_cast<long>(::getpid()) ? ELockState::kOwn : ELockState::kHeld;
    info.strCommand = commandName(*pid);
#endif
    return info;
}
