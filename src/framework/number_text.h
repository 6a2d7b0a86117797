// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Number texts of the edit boxes, in the C locale whatever the user's locale is.

// A decimal number: blanks around it, an optional sign, digits with an optional fraction and
// exponent. Empty text, trailing junk, "inf", "nan" and values beyond double are refused, so no
// non-finite value comes out of a box.
bool ParseDouble(std::string_view text, double& value);
// A decimal integer within int, blanks around it, an optional sign.
bool ParseInt(std::string_view text, int& value);
// General format with up to 15 significant digits: "1000", "999.901", "0.26491".
std::string FormatDouble(double value);
std::string FormatInt(int value);
// A number text of these, or a level label, with decimalPoint in place of its point: the figures
// of a text shown to the user, in the separator of the user's locale.
std::string LocalizedNumber(std::string text, char decimalPoint);
