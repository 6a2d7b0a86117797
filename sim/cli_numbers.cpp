// SPDX-License-Identifier: MIT
#include "sim/cli_numbers.h"

#include <charconv>

namespace {

// Turns argument text into numbers within bounds: sign and prefix come off first, parseDigits
// converts what is left, and the range is checked last. The byte list sends each of its parts
// through ParseCliInteger, so they may be decimal or hexadecimal. Results are written only on
// success, so a default already in the caller's variable survives a bad argument.
constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;
constexpr long long kMaxByte = 0xFF;
constexpr std::string_view kHexPrefix = "0x";

bool hasHexPrefix(std::string_view text) {
    // At least one digit must follow: "0x" alone is read as decimal and fails at the 'x'.
    if (text.size() <= kHexPrefix.size()) return false;
    return text[0] == kHexPrefix[0] && (text[1] == kHexPrefix[1] || text[1] == 'X');
}

// Digits only: from_chars alone would take a leading '-' and stop early at junk.
bool parseDigits(std::string_view text, int base, long long& value) {
    // The caller has removed one sign at most, so this is what refuses "--5" and "0x-5".
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    return ec == std::errc() && ptr == end;
}

}  // namespace

bool ParseCliInteger(std::string_view text, long long low, long long high, long long& value) {
    // The minus stands before the prefix: "-0x10" gives -16.
    const bool bNegative = !text.empty() && text.front() == '-';
    if (bNegative) text.remove_prefix(1);
    long long magnitude = 0;
    const bool bParsed = hasHexPrefix(text)
                             ? parseDigits(text.substr(kHexPrefix.size()), kHexadecimal, magnitude)
                             : parseDigits(text, kDecimal, magnitude);
    if (!bParsed) return false;
    // The magnitude is never negative, so negating it cannot overflow.
    const long long parsed = bNegative ? -magnitude : magnitude;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

bool ParseCliHex(std::string_view text, long long high, long long& value) {
    if (hasHexPrefix(text)) text.remove_prefix(kHexPrefix.size());
    long long parsed = 0;
    if (!parseDigits(text, kHexadecimal, parsed) || parsed > high) return false;
    value = parsed;
    return true;
}

bool ParseCliByteList(std::string_view text, std::array<std::uint8_t, 4>& bytes) {
    std::array<std::uint8_t, 4> parsed{};
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const auto comma = text.find(',');
        const bool bLast = i + 1 == parsed.size();
        // The last byte takes the rest, so a fifth byte makes it fail.
        const std::string_view part = bLast ? text : text.substr(0, comma);
        // Too few parts end here: "1,2,3" has no comma left at its third part.
        if (!bLast && comma == std::string_view::npos) return false;
        long long value = 0;
        if (!ParseCliInteger(part, 0, kMaxByte, value)) return false;
        parsed[i] = static_cast<std::uint8_t>(value);
        if (!bLast) text.remove_prefix(comma + 1);
    }
    bytes = parsed;
    return true;
}
