// SPDX-License-Identifier: MIT
#pragma once

// Keys and values decoded as QSettings decodes them, in UTF-16 as QString holds them.

#include <string>
#include <string_view>

#include "settings/ini_text.h"

namespace ini {

// A key or section name: "\" is "/", %XX and %UXXXX are the characters they name. False for
// bytes that are no UTF-8.
bool UnescapeKey(std::string_view raw, std::u16string* pKey);

// The value text after "=": quotes, escapes, "," lists and QSettings' @ forms.
SValue UnescapeValue(std::string_view raw);

}  // namespace ini
