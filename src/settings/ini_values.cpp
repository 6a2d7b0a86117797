// SPDX-License-Identifier: MIT
#include "settings/ini_values.h"

#include <array>

#include "settings/utf_text.h"

namespace ini {

namespace {

constexpr char16_t kUnknownLatin1 = '?';  // what QString::toLatin1 makes of a wider character
constexpr char16_t kLatin1Last = 0xFF;

// The value of a digit, or -1. Callers with a plain char widen it through unsigned char first, so
// that bytes from 0x80 up do not turn into large sign-extended values.
int hexDigit(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isAsciiBlank(char16_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// As QString::toUShort(&ok, 16): blanks around, "+", "0x", hex digits within 16 bits, and
// nothing read after a NUL.
bool parseHex16(std::u16string_view text, char16_t* pValue) {
    text = text.substr(0, text.find(u'\0'));
    while (!text.empty() && isAsciiBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // The prefix goes only when something follows it: a bare "0x" stays and then fails on its "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    unsigned long nValue = 0;
    for (const char16_t c : text) {
        const int nDigit = hexDigit(c);
        if (nDigit < 0) return false;
        nValue = nValue * 16 + static_cast<unsigned long>(nDigit);
        // Tested after each digit, so nValue cannot overflow however long the text is.
        if (nValue > 0xFFFF) return false;
    }
    *pValue = static_cast<char16_t>(nValue);
    return true;
}

// The unquoted, unescaped text of a value, as QSettings reads it: a list when it has commas
// outside quotes. Decoded chunks go through one decoder, which drops a mark only at its start.
class CValueReader {
public:
    // Keeps a view of raw, which must outlive the reader. Read() is meant to run once, before
    // IsList() and Text() are asked.
    explicit CValueReader(std::string_view raw) : m_raw(raw) {}
    bool Read();  // false: bytes that are no UTF-8
    bool IsList() const { return m_bList; }
    const std::u16string& Text() const { return m_text; }

private:
    bool Escape();
    bool Chunk();
    // Takes trailing blanks off the text, but none below m_nChopLimit, so a blank that came from
    // an escape stays: "a\x20 " loses its last space and keeps the escaped one.
    void Chop() {
        while (m_text.size() > m_nChopLimit && (m_text.back() == ' ' || m_text.back() == '\t')) {
            m_text.pop_back();
        }
    }
    // Besides moving on in the raw text, this protects all text gathered so far from Chop.
    void SkipSpaces() {
        while (m_i < m_raw.size() && (m_raw[m_i] == ' ' || m_raw[m_i] == '\t')) ++m_i;
        m_nChopLimit = m_text.size();
    }

    std::string_view m_raw;
    std::size_t m_i = 0;
    std::u16string m_text;
    // The length of m_text that Chop must leave alone; escapes and SkipSpaces raise it, plain
    // chunks do not.
    std::size_t m_nChopLimit = 0;
    bool m_bList = false;
    bool m_bInQuotes = false;
    // The current item had a quote somewhere, which turns Chop off for the whole of it.
    bool m_bQuoted = false;
    bool m_bDecoderStarted = false;
};

// Dispatches on the byte at m_i; each branch moves m_i forward, so the loop ends. Both early
// returns of true skip Chop, so blanks before a final backslash stay in the text.
bool CValueReader::Read() {
    SkipSpaces();
    while (m_i < m_raw.size()) {
        const char c = m_raw[m_i];
        if (c == '\\') {
            ++m_i;
            if (m_i >= m_raw.size()) return true;  // a backslash at the end is dropped
            if (!Escape()) return true;
        } else if (c == '"') {
            ++m_i;
            m_bQuoted = true;
            m_bInQuotes = !m_bInQuotes;
            // Blanks after a closing quote vanish and the pieces join: "a" "b" in quotes reads as
            // ab. An empty pair of quotes adds nothing, which is how appendEscaped parts a hex
            // escape from a digit after it.
            if (!m_bInQuotes) SkipSpaces();
        } else if (c == ',' && !m_bInQuotes) {
            // The list's items are not kept: a list has no single value.
            m_bList = true;
            // The text restarts with each item, but m_bDecoderStarted stays set, so a mark in a
            // later item is not dropped.
            m_text.clear();
            m_bQuoted = false;
            ++m_i;
            SkipSpaces();
        } else if (!Chunk()) {
            return false;
        }
    }
    if (!m_bQuoted) Chop();
    return true;
}

// After a backslash; false when the value ends within the escape.
bool CValueReader::Escape() {
    static constexpr std::array<std::pair<char, char>, 11> kCodes = {{{'a', '\a'},
                                                                      {'b', '\b'},
                                                                      {'f', '\f'},
                                                                      {'n', '\n'},
                                                                      {'r', '\r'},
                                                                      {'t', '\t'},
                                                                      {'v', '\v'},
                                                                      {'"', '"'},
                                                                      {'?', '?'},
                                                                      {'\'', '\''},
                                                                      {'\\', '\\'}}};
    // Read() has checked that a byte follows the backslash.
    const char c = m_raw[m_i++];
    for (const auto& [code, value] : kCodes) {
        if (c == code) {
            m_text.push_back(static_cast<char16_t>(value));
            m_nChopLimit = m_text.size();
            return true;
        }
    }
    const bool bHex = c == 'x';
    if (bHex || (c >= '0' && c <= '7')) {
        if (bHex && (m_i >= m_raw.size())) return false;
        if (bHex && hexDigit(static_cast<unsigned char>(m_raw[m_i])) < 0) {
            m_nChopLimit = m_text.size();
            return true;  // "\x" before no digit stands for nothing
        }
        // As many digits as follow, in 16 bits that wrap as QString's do.
        char16_t nValue = bHex ? 0 : static_cast<char16_t>(c - '0');
        const int nShift = bHex ? 4 : 3;
        while (m_i < m_raw.size()) {
            const int nDigit = hexDigit(static_cast<unsigned char>(m_raw[m_i]));
            if (nDigit < 0 || (!bHex && nDigit > 7)) break;
            // The cast keeps the low 16 bits: "\x12345" gives 0x2345. Octal does not stop at three
            // digits either; "\101" goes 1, 8, 65, which is "A".
            nValue = static_cast<char16_t>((nValue << nShift) + nDigit);
            ++m_i;
        }
        m_text.push_back(nValue);
        // The value ends with the digits. Read() then returns without Chop, so a blank made by
        // this escape stays even though the limit was not raised.
        if (m_i >= m_raw.size()) return false;
        m_nChopLimit = m_text.size();
        return true;
    }
    // A two-byte break goes as a whole, in step with NextLine, so its second byte does not end up
    // in the text. Two equal bytes are two breaks, and the second is left for Read().
    if ((c == '\n' || c == '\r') && m_i < m_raw.size()) {
        const char next = m_raw[m_i];
        if ((next == '\n' || next == '\r') && next != c) ++m_i;
    }
    // Any other escaped byte is left out.
    m_nChopLimit = m_text.size();
    return true;
}

bool CValueReader::Chunk() {
    // Starts one past m_i, so the first byte is taken whatever it is. That lets a comma inside
    // quotes through as text and makes sure the loop in Read() moves on.
    std::size_t j = m_i + 1;
    while (j < m_raw.size() && m_raw[j] != '\\' && m_raw[j] != '"' && m_raw[j] != ',') ++j;
    std::u16string part;
    // The cuts fall on ASCII bytes, which never occur inside a multibyte UTF-8 sequence, so no
    // valid character is split between chunks.
    if (!Utf8ToUtf16(m_raw.substr(m_i, j - m_i), !m_bDecoderStarted, &part)) return false;
    m_bDecoderStarted = true;
    m_text += part;
    m_i = j;
    return true;
}

// QSettings' "@Type(a b)" forms take their arguments apart at blanks and at ")".
std::size_t argumentCount(std::u16string_view inner) {
    // Each separator adds one, even next to another: "1 2" counts 2, but with two blanks between
    // the digits it counts 3 and is no @Size.
    std::size_t n = 1;
    for (const char16_t c : inner) n += (c == ' ' || c == ')') ? 1 : 0;
    return n;
}

// Works on unescaped text, so quotes in the file do not shield a leading "@"; that is why
// QuoteValue doubles it. A form that matches nothing here falls through and is kept as a plain
// string.
SValue typed(std::u16string_view text) {
    const auto startsWith = [&](std::u16string_view prefix) { return text.starts_with(prefix); };
    if (text.starts_with(u"@") && text.ends_with(u")")) {
        if (startsWith(u"@ByteArray(")) {
            SValue bytes{EValue::kBytes, {}};
            // 11 is the length of "@ByteArray(", and 12 adds the closing ")".
            for (const char16_t c : text.substr(11, text.size() - 12)) {
                bytes.text.push_back(static_cast<char>(c > kLatin1Last ? kUnknownLatin1 : c));
            }
            return bytes;
        }
        if (startsWith(u"@String(")) {
            SValue value;
            if (!Utf16ToUtf8(text.substr(8, text.size() - 9), &value.text)) {
                value.eKind = EValue::kNotText;
            }
            return value;
        }
        if (startsWith(u"@Variant(") || startsWith(u"@DateTime(") || text == u"@Invalid()") {
            return {EValue::kOther, {}};
        }
        const auto isForm = [&](std::u16string_view name, std::size_t nArguments) {
            return startsWith(name) &&
                   argumentCount(text.substr(name.size(), text.size() - name.size() - 1)) ==
                       nArguments;
        };
        if (isForm(u"@Rect(", 4) || isForm(u"@Size(", 2) || isForm(u"@Point(", 2)) {
            return {EValue::kOther, {}};
        }
    }
    // Comes after the type checks: "@@String(a)" matches none of them and gives the string
    // "@String(a)". Dropping the "@" first would turn it into a typed value.
    if (text.starts_with(u"@@")) text.remove_prefix(1);
    SValue value;
    if (!Utf16ToUtf8(text, &value.text)) value.eKind = EValue::kNotText;
    return value;
}

}  // namespace

// Appends to pKey without clearing it, so Read can pass a key that already holds its section
// prefix. The raw bytes are decoded first, so on failure nothing has been added.
bool UnescapeKey(std::string_view raw, std::u16string* pKey) {
    std::u16string decoded;
    if (!Utf8ToUtf16(raw, true, &decoded)) return false;
    const std::size_t nSize = decoded.size();
    for (std::size_t i = 0; i < nSize;) {
        const char16_t c = decoded[i];
        if (c == '\\') {
            pKey->push_back('/');
            ++i;
            continue;
        }
        // A "%" as the last character stands for itself; the test also keeps decoded[nFirst] below
        // in range.
        if (c != '%' || i == nSize - 1) {
            pKey->push_back(c);
            ++i;
            continue;
        }
        std::size_t nFirst = i + 1;
        std::size_t nDigits = 2;
        if (decoded[nFirst] == 'U') {
            ++nFirst;
            nDigits = 4;
        }
        char16_t nValue = 0;
        if (nFirst + nDigits > nSize ||
            !parseHex16(std::u16string_view(decoded).substr(nFirst, nDigits), &nValue)) {
            // Only the "%" is taken as it is, and what follows is read anew: "%U41" has too few
            // digits and stays "%U41", while "%41" gives "A".
            pKey->push_back('%');
            ++i;
            continue;
        }
        pKey->push_back(nValue);
        i = nFirst + nDigits;
    }
    return true;
}

SValue UnescapeValue(std::string_view raw) {
    CValueReader reader(raw);
    // Bad bytes win over the list form: a value with a comma and a chunk that fails to decode is
    // kNotText, not kList.
    if (!reader.Read()) return {EValue::kNotText, {}};
    if (reader.IsList()) return {EValue::kList, {}};
    return typed(reader.Text());
}

}  // namespace ini
