// SPDX-License-Identifier: MIT
#pragma once

// A whole file's bytes, read or written at once, for tests that set up or check files.

#include <fstream>
#include <sstream>
#include <string>

// "" when the file cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}
