// SPDX-License-Identifier: MIT
#pragma once

// UTF-8 and UTF-16 as Qt converts them.

#include <string>
#include <string_view>

namespace ini {

// Valid UTF-8 to UTF-16; false for bytes that are no UTF-8. bSkipMark: a byte order mark at the
// start is dropped, as Qt's decoder drops it.
bool Utf8ToUtf16(std::string_view text, bool bSkipMark, std::u16string* pOut);
// False for a lone surrogate, which no UTF-8 holds.
bool Utf16ToUtf8(std::u16string_view text, std::string* pOut);
// As QString::fromUtf8: each byte of what is no UTF-8 becomes U+FFFD.
std::u16string Utf8Lossy(std::string_view bytes);

}  // namespace ini
