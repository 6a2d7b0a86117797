// SPDX-License-Identifier: MIT
#include "ctl/json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// As FormatDouble writes the panel's numbers, without the C library's locale.
constexpr int kSignificantDigits = 15;
// The trailing space belongs to the prefix, so what is left begins with the message itself.
constexpr std::string_view kProgramPrefix = "kolvane-ctl: ";
constexpr std::string_view kHelpHint = "Try 'kolvane-ctl --help'.";

}  // namespace

// Bytes from 0x80 up pass unchanged, so UTF-8 text stays UTF-8.
std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            // Without the cast, a signed char from 0x80 up would be negative and be escaped as a
            // control character.
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            json += escaped.data();
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string JsonNumber(double value) {
    // JSON has no infinity or NaN.
    if (!std::isfinite(value)) return "null";
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::general, kSignificantDigits);
    if (ec != std::errc()) return "null";
    // std::to_chars writes no terminator, so the length comes from its end pointer.
    return std::string(text.data(), end);
}

std::string ErrorMessage(std::string_view stderrText) {
    std::string message;
    while (!stderrText.empty()) {
        const std::size_t end = stderrText.find('\n');
        std::string_view line = stderrText.substr(0, end);
        // The last line may lack a newline. It must empty the rest here, because npos + 1 wraps to
        // 0 and would start over with the same text.
        stderrText =
            end == std::string_view::npos ? std::string_view() : stderrText.substr(end + 1);
        if (line.starts_with(kProgramPrefix)) line.remove_prefix(kProgramPrefix.size());
        // Skipped before the separator is added, so dropped lines leave no stray "; ".
        if (line.empty() || line == kHelpHint) continue;
        if (!message.empty()) message += "; ";
        message += line;
    }
    return message;
}

std::string JsonError(std::string_view message, int nExit) {
    return "{\"error\": " + JsonString(message) + ", \"exit\": " + std::to_string(nExit) + "}\n";
}
