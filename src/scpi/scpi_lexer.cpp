// SPDX-License-Identifier: MIT
#include "scpi/scpi_lexer.h"

#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>

namespace {

// A numeric suffix beyond this many digits is out of range anyway; it stops an overflow.
constexpr std::size_t kMaxSuffixDigits = 6;

// Plain ASCII ranges keep the result independent of the locale, and a byte above 127 is simply no
// letter, without the cast std::isalpha would need.
bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// A line end is no blank: a '\r' left after "*IDN?" makes the line a syntax error.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Reads the line from left to right with one position, m_nPos, that the Read methods share. Each
// takes what it recognises and returns false where the text stops fitting, leaving m_nPos there
// for Error to report. The line is viewed, not copied, so its characters must outlive the reader.
class CLineReader {
public:
    explicit CLineReader(std::string_view line) : m_line(line) {}

    // An empty line gives one empty unit, and "*RST;" gives two, the second empty. Units read
    // before a fault stay in the vector, which is why LexScpiLine passes a local one.
    bool Read(std::vector<SScpiUnit>& units) {
        for (;;) {
            SScpiUnit unit;
            if (!ReadUnit(unit)) return false;
            units.push_back(std::move(unit));
            if (AtEnd()) return true;
            // ReadUnit succeeds only at the end or at a ';', so this skips exactly the separator.
            ++m_nPos;  // the ';'
        }
    }
    // Columns count from 1: "FREQ 1,,2" stops at the second comma, index 7, and reports column 8.
    std::string Error() const { return "at column " + std::to_string(m_nPos + 1); }

private:
    bool AtEnd() const { return m_nPos >= m_line.size(); }
    // The '\0' past the end matches none of the characters the callers look for, so they can
    // compare without testing for the end first.
    char Peek() const { return AtEnd() ? '\0' : m_line[m_nPos]; }
    bool AtUnitEnd() const { return AtEnd() || Peek() == ';'; }
    void SkipBlanks() {
        while (!AtEnd() && isBlank(Peek())) ++m_nPos;
    }

    bool ReadUnit(SScpiUnit& unit) {
        SkipBlanks();
        if (AtUnitEnd()) {
            unit.bEmpty = true;
            return true;
        }
        if (!ReadHeader(unit)) return false;
        if (Peek() == '?') {
            unit.bQuery = true;
            ++m_nPos;
        }
        // A blank must part the header from its parameters, so "FREQ?MAX" is refused.
        if (!AtUnitEnd() && !isBlank(Peek())) return false;
        SkipBlanks();
        if (AtUnitEnd()) return true;
        for (;;) {
            SScpiToken token;
            if (!ReadParameter(token)) return false;
            unit.parameters.push_back(std::move(token));
            SkipBlanks();
            if (AtUnitEnd()) return true;
            if (Peek() != ',') return false;
            ++m_nPos;
            // After a comma the loop demands another parameter, so a trailing comma as in "1," is
            // a fault.
            SkipBlanks();
        }
    }

    bool ReadHeader(SScpiUnit& unit) {
        if (Peek() == '*') {
            ++m_nPos;
            unit.bCommon = true;
            SScpiMnemonic name;
            while (!AtEnd() && isAlpha(Peek())) name.strName += upper(m_line[m_nPos++]);
            unit.header.push_back(std::move(name));
            return !unit.header.front().strName.empty();
        }
        if (Peek() == ':') {
            unit.bRooted = true;
            ++m_nPos;
        }
        for (;;) {
            SScpiMnemonic mnemonic;
            if (!ReadMnemonic(mnemonic)) return false;
            unit.header.push_back(std::move(mnemonic));
            if (Peek() != ':') return true;
            ++m_nPos;
        }
    }

    bool ReadMnemonic(SScpiMnemonic& mnemonic) {
        if (!isAlpha(Peek())) return false;
        while (!AtEnd() && (isAlpha(Peek()) || Peek() == '_')) {
            mnemonic.strName += upper(m_line[m_nPos++]);
        }
        const std::size_t digitsAt = m_nPos;
        while (!AtEnd() && isDigit(Peek())) ++m_nPos;
        const std::string_view digits = m_line.substr(digitsAt, m_nPos - digitsAt);
        if (digits.empty()) return true;
        // At most six digits means at most 999999, which fits an int, so the conversion below
        // needs no check of its result.
        if (digits.size() > kMaxSuffixDigits) return false;
        std::from_chars(digits.data(), digits.data() + digits.size(), mnemonic.nSuffix);
        return true;
    }

    bool ReadParameter(SScpiToken& token) {
        const char c = Peek();
        if (c == '"' || c == '\'') return ReadString(token);
        if (isDigit(c) || c == '+' || c == '-' || c == '.') return ReadNumber(token);
        if (!isAlpha(c)) return false;
        token.eKind = EScpiToken::kCharacter;
        // Digits are allowed after the first letter, so "LP100K" stays one token.
        while (!AtEnd() && (isAlpha(Peek()) || isDigit(Peek()) || Peek() == '_')) {
            token.text += upper(m_line[m_nPos++]);
        }
        return true;
    }

    // A quote inside is written twice.
    bool ReadString(SScpiToken& token) {
        const char quote = m_line[m_nPos++];
        token.eKind = EScpiToken::kString;
        for (;;) {
            if (AtEnd()) return false;
            const char c = m_line[m_nPos++];
            if (c != quote) {
                token.text += c;
                continue;
            }
            // A quote followed by another stands for itself, so 'it''s' yields it's; a single one
            // ends the string.
            if (Peek() != quote) return true;
            token.text += quote;
            ++m_nPos;
        }
    }

    // Sign, digits with an optional point, an optional exponent; then, blanks allowed between,
    // an optional suffix of letters ("1kHz", "2.5 KHZ").
    bool ReadNumber(SScpiToken& token) {
        token.eKind = EScpiToken::kNumber;
        const std::size_t start = m_nPos;
        if (Peek() == '+' || Peek() == '-') ++m_nPos;
        std::size_t nDigits = SkipDigits();
        if (Peek() == '.') {
            ++m_nPos;
            nDigits += SkipDigits();
        }
        // Counted on both sides of the point, so ".5" and "5." pass while "." and "+" do not.
        if (nDigits == 0) return false;
        if (upper(Peek()) == 'E') {
            // In "1E3" the exponent is taken; in "5E" no digit follows, so the position goes back
            // and the E is read as a suffix below.
            const std::size_t mark = m_nPos++;
            if (Peek() == '+' || Peek() == '-') ++m_nPos;
            if (SkipDigits() == 0) m_nPos = mark;  // an "E" that begins a suffix
        }
        std::string_view text = m_line.substr(start, m_nPos - start);
        if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(),
                                               token.dNumber, std::chars_format::general);
        // The text is well formed, so the line still lexes; dNumber keeps its 0.0, and the flag
        // lets integerValue and numericValue in the parser answer with data out of range.
        if (ec == std::errc::result_out_of_range) {
            token.bOverflow = true;
        } else if (ec != std::errc() || end != text.data() + text.size()) {
            return false;
        }
        const std::size_t beforeBlanks = m_nPos;
        SkipBlanks();
        if (!isAlpha(Peek())) {
            m_nPos = beforeBlanks;
            return true;
        }
        while (!AtEnd() && isAlpha(Peek())) token.text += upper(m_line[m_nPos++]);
        return true;
    }

    std::size_t SkipDigits() {
        std::size_t n = 0;
        for (; !AtEnd() && isDigit(Peek()); ++n) ++m_nPos;
        return n;
    }

    std::string_view m_line;
    std::size_t m_nPos = 0;
};

}  // namespace

// On failure units keeps its earlier content, and on success error is left untouched.
bool LexScpiLine(std::string_view line, std::vector<SScpiUnit>& units, std::string& error) {
    CLineReader reader(line);
    std::vector<SScpiUnit> read;
    if (!reader.Read(read)) {
        error = reader.Error();
        return false;
    }
    units = std::move(read);
    return true;
}
