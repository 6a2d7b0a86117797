// SPDX-License-Identifier: MIT
#include "sim/link_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kPathSize = 4096;

}  // namespace

bool CLinkFile::Create(const std::string& linkPath, const std::string& target, std::string& error) {
    // One object looks after one link, so a second Create first gives up the earlier one.
    Remove();
    struct stat info {};
    // lstat looks at the link itself, so one whose terminal is gone is still found.
    if (lstat(linkPath.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            error = linkPath + " exists and is not a symbolic link; leaving it alone";
            return false;
        }
        // symlink does not overwrite. If this removal fails, the symlink call below reports it.
        unlink(linkPath.c_str());
    }
    if (symlink(target.c_str(), linkPath.c_str()) != 0) {
        error = "symlink " + linkPath + ": " + std::strerror(errno);
        return false;
    }
    // Recorded only after success, so Remove never acts on a path this object did not link.
    m_strPath = linkPath;
    m_strTarget = target;
    return true;
}

void CLinkFile::Remove() {
    if (m_strPath.empty()) return;
    std::array<char, kPathSize> target{};
    // readlink adds no terminator, hence the explicit length in the comparison.
    const ssize_t length = readlink(m_strPath.c_str(), target.data(), target.size() - 1);
    // Another run may have taken the path over since; its link is not ours to remove.
    if (length >= 0 &&
        std::string(target.data(), static_cast<std::size_t>(length)) == m_strTarget) {
        unlink(m_strPath.c_str());
    }
    // Makes a second Remove, such as the destructor's, do nothing.
    m_strPath.clear();
    m_strTarget.clear();
}
