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

bool isUnit(std::string_view text, std::span<const std::string_view> units) {
    for (const std::string_view unit : units) {
        if (text == unit) return true;
    }
    return false;
}

// Applies the prefix and checks the unit that follow the number; false for anything else.
bool applySuffix(std::string_view suffix, std::span<const std::string_view> units, double& value) {
    if (suffix.empty() || isUnit(suffix, units)) return true;
    const std::string_view unit = suffix.substr(1);
    if (!unit.empty() && !isUnit(unit, units)) return false;
    switch (suffix.front()) {
        case 'k':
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
