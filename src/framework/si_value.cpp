// SPDX-License-Identifier: MIT
#include "framework/si_value.h"

#include <cmath>
#include <string>

#include "framework/number_text.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr double kKilo = 1e3, kMega = 1e6, kMilli = 1e3;

char& localeDecimalPoint() {
    static char decimalPoint = '.';
    return decimalPoint;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

// Where the number at the start of text ends: sign, digits, fraction, exponent. An 'e' that is
// not followed by an exponent's digits is no part of it.
std::size_t numberEnd(std::string_view text, char decimalPoint) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    at = skipDigits(text, at);
    if (at < text.size() && (text[at] == '.' || (decimalPoint == ',' && text[at] == ','))) {
        at = skipDigits(text, at + 1);
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < text.size() && isDigit(text[exponent])) at = skipDigits(text, exponent);
    }
    return at;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

// A unit as SI writes it, or in another case where nothing else could be meant ("hz", "KHZ",
// "3.3v"). After m or M only SI's own spelling: "mhz" is more often a mistyped MHz than mHz.
bool isUnit(std::string_view text, std::span<const std::string_view> units, bool bExact) {
    for (const std::string_view unit : units) {
        if (text == unit || (!bExact && sameIgnoringCase(text, unit))) return true;
    }
    return false;
}

// Applies the prefix and checks the unit that follow the number; false for anything else.
bool applySuffix(std::string_view suffix, std::span<const std::string_view> units, double& value) {
    if (suffix.empty() || isUnit(suffix, units, false)) return true;
    const char prefix = suffix.front();
    const std::string_view unit = suffix.substr(1);
    if (!unit.empty() && !isUnit(unit, units, prefix == 'm' || prefix == 'M')) return false;
    switch (prefix) {
        case 'k':
        case 'K':  // no other prefix is written K, and "1K" is how many write a kilohertz
            value *= kKilo;
            return true;
        case 'M':
            value *= kMega;
            return true;
        case 'm':
            // Divided, not multiplied by 0.001: "200m" is exactly the double nearest 0.2.
            value /= kMilli;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ParseSiValue(std::string_view text, std::span<const std::string_view> units, char decimalPoint,
                  double& value) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);

    const std::size_t end = numberEnd(text, decimalPoint);
    if (end == 0) return false;
    // The number in the C locale's spelling, which is all ParseDouble reads.
    std::string number(text.substr(0, end));
    for (char& c : number) c = c == ',' ? '.' : c;
    double parsed = 0.0;
    if (!ParseDouble(number, parsed)) return false;

    std::string_view suffix = text.substr(end);
    const std::size_t unitStart = suffix.find_first_not_of(kBlanks);
    suffix = unitStart == std::string_view::npos ? std::string_view() : suffix.substr(unitStart);
    if (!applySuffix(suffix, units, parsed) || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

void SetLocaleDecimalPoint(char decimalPoint) {
    localeDecimalPoint() = decimalPoint;
}

char LocaleDecimalPoint() {
    return localeDecimalPoint();
}
