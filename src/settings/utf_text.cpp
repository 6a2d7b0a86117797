// SPDX-License-Identifier: MIT
#include "settings/utf_text.h"

namespace ini {

namespace {

// Converts text between UTF-8 and UTF-16, in a strict form that stops at the first malformed place
// and in a lossy form that marks it and goes on. Both decoding functions rely on decodeOne to
// validate a sequence and on appendCode to store it, so they agree on what is well formed. The
// strict functions append to the caller's string and, when they return false, leave there what was
// converted up to that point. No state is kept between calls.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The code point of the UTF-8 sequence at text[i], its length in *pLength; -1 where it is none.
long decodeOne(std::string_view text, std::size_t i, std::size_t* pLength) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        *pLength = 1;
        return lead;
    }
    std::size_t nLength = 0;
    long nMin = 0;
    long nCode = 0;
    // C0 and C1 could only start overlong forms and F5 upwards only codes past U+10FFFF, so they
    // fall to the last branch together with stray continuation bytes. nMin is the smallest code
    // that needs the length chosen.
    if (lead >= 0xC2 && lead <= 0xDF) {
        nLength = 2, nMin = 0x80, nCode = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        nLength = 3, nMin = 0x800, nCode = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        nLength = 4, nMin = 0x10000, nCode = lead & 0x07;
    } else {
        return -1;
    }
    if (i + nLength > text.size()) return -1;
    for (std::size_t k = 1; k < nLength; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(c)) return -1;
        nCode = (nCode << 6) | (c & 0x3F);
    }
    // E2 82 AC builds 0x2, 0x82, then 0x20AC, which is above nMin 0x800 and passes. E0 80 80
    // builds 0, which is below it and is refused as overlong.
    if (nCode < nMin || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF)) return -1;
    *pLength = nLength;
    return nCode;
}

void appendCode(long nCode, std::u16string* pOut) {
    if (nCode < 0x10000) {
        pOut->push_back(static_cast<char16_t>(nCode));
        return;
    }
    // U+1F600 leaves 0xF600: the upper ten bits 0x3D give D83D, the lower ten 0x200 give DE00.
    nCode -= 0x10000;
    pOut->push_back(static_cast<char16_t>(0xD800 + (nCode >> 10)));
    pOut->push_back(static_cast<char16_t>(0xDC00 + (nCode & 0x3FF)));
}

}  // namespace

bool Utf8ToUtf16(std::string_view text, bool bSkipMark, std::u16string* pOut) {
    if (bSkipMark && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // No sequence yields more UTF-16 units than it has bytes (four bytes give two units), so this
    // one reservation is enough.
    pOut->reserve(pOut->size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            pOut->push_back(static_cast<char16_t>(text[i++]));
            continue;
        }
        std::size_t nLength = 0;
        const long nCode = decodeOne(text, i, &nLength);
        if (nCode < 0) return false;
        appendCode(nCode, pOut);
        i += nLength;
    }
    return true;
}

std::u16string Utf8Lossy(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t nLength = 0;
        const long nCode = decodeOne(bytes, i, &nLength);
        if (nCode < 0) {
            out.push_back(kReplacement);
            // One byte is passed over, not the length its lead promised, so good text right after
            // it is kept: E2 82 41 gives two replacements and then 'A'.
            ++i;
        } else {
            appendCode(nCode, &out);
            i += nLength;
        }
    }
    return out;
}

bool Utf16ToUtf8(std::u16string_view text, std::string* pOut) {
    pOut->reserve(pOut->size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned long nCode = text[i];
        if (nCode >= 0xD800 && nCode <= 0xDFFF) {
            // A low surrogate that comes first, a high one at the end of the text and a high one
            // without a low one after it all count as lone. The length test comes before text[i +
            // 1] is read.
            if (nCode > 0xDBFF || i + 1 >= text.size() || text[i + 1] < 0xDC00 ||
                text[i + 1] > 0xDFFF) {
                return false;
            }
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i takes the second
            // unit, so the loop's own step moves past the whole pair.
            nCode = 0x10000 + ((nCode - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (nCode < 0x80) {
            pOut->push_back(static_cast<char>(nCode));
        } else if (nCode < 0x800) {
            pOut->push_back(static_cast<char>(0xC0 | (nCode >> 6)));
            pOut->push_back(static_cast<char>(0x80 | (nCode & 0x3F)));
        } else if (nCode < 0x10000) {
            pOut->push_back(static_cast<char>(0xE0 | (nCode >> 12)));
            pOut->push_back(static_cast<char>(0x80 | ((nCode >> 6) & 0x3F)));
            pOut->push_back(static_cast<char>(0x80 | (nCode & 0x3F)));
        } else {
            pOut->push_back(static_cast<char>(0xF0 | (nCode >> 18)));
            pOut->push_back(static_cast<char>(0x80 | ((nCode >> 12) & 0x3F)));
            pOut->push_back(static_cast<char>(0x80 | ((nCode >> 6) & 0x3F)));
            pOut->push_back(static_cast<char>(0x80 | (nCode & 0x3F)));
        }
    }
    return true;
}

}  // namespace ini
