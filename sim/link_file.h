// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A symbolic link to the terminal at a path the panel's settings can name for good, while the
// terminal's own number changes from run to run.
class CLinkFile {
public:
    CLinkFile() = default;
    CLinkFile(const CLinkFile&) = delete;
    CLinkFile& operator=(const CLinkFile&) = delete;
    ~CLinkFile() { Remove(); }

    // Replaces a link left at linkPath by an earlier run; refuses to replace anything else.
    bool Create(const std::string& linkPath, const std::string& target, std::string& error);
    // Removes the link if it still points at our terminal.
    void Remove();

private:
    std::string m_strPath;
    std::string m_strTarget;
};
