// SPDX-License-Identifier: MIT
#include "framework/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSignificantDigits = 15;

// The result is a view into the caller's text, empty when there is nothing but blanks; both
// parsers then refuse it.
std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Splits off a leading sign, which from_chars takes only as '-'.
bool splitSign(std::string_view& text) {
    bool bNegative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        bNegative = text.front() == '-';
        text.remove_prefix(1);
    }
    return bNegative;
}

bool startsWithDigitOrPoint(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    return (c >= '0' && c <= '9') || c == '.';
}

}  // namespace

bool ParseDouble(std::string_view text, double& value) {
    text = trimBlanks(text);
    const bool bNegative = splitSign(text);
    // Refuses "inf", "nan" and a second sign before from_chars sees them.
    if (!startsWithDigitOrPoint(text)) return false;
    double parsed = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    // from_chars stops at the first character it can't use, so "12x" leaves ptr at the x and is
    // refused. value is written below this line alone and keeps its old content on failure.
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed)) return false;
    value = bNegative ? -parsed : parsed;
    return true;
}

bool ParseInt(std::string_view text, int& value) {
    text = trimBlanks(text);
    const bool bNegative = splitSign(text);
    // from_chars would itself take a '-', so this digit test is what refuses "--5" once splitSign
    // has removed the first sign.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    long long parsed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    if (ec != std::errc() || ptr != end) return false;
    if (bNegative) parsed = -parsed;
    // The magnitude is read as long long, so "-2147483648" is parsed as 2147483648, negated and
    // accepted, while "2147483648" fails here.
    if (parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

std::string FormatDouble(double value) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.*g", kSignificantDigits, value);
    if (n <= 0) return {};
    // snprintf returns the length it wanted, not the length it wrote, so the count is held to the
    // 31 characters that fit ahead of the terminator.
    return std::string(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n)
                                                                     : sizeof buf - 1);
}

std::string FormatInt(int value) {
    return std::to_string(value);
}

std::string LocalizedNumber(std::string text, char decimalPoint) {
    for (char& c : text) {
        if (c == '.') c = decimalPoint;
    }
    return text;
}
