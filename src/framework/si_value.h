// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

// Value texts as people write them: plain decimals ("1000", "0.2"), exponents ("3e3"), and SI
// prefixes with an optional unit: k or K kilo, M mega, m milli ("1k", "2.5k", "1K", "10kHz",
// "10 kHz", "0.15M", "200m", "9600Bd"). A unit may be written in any case ("3.3v", "1KHZ"),
// except after m or M, where only SI's spelling tells milli from mega ("200mV", "1MHz"). Blanks
// around the text and between the number and its prefix or unit are allowed, none between prefix
// and unit.

// The units a value of each kind may name.
inline constexpr std::string_view kFrequencyUnits[] = {"Hz", "Bd"};
inline constexpr std::string_view kVoltageUnits[] = {"V"};

// A point is always a decimal separator; a comma only when decimalPoint is ',' (the user's
// locale writes numbers so). Nothing but a finite value comes out; value is untouched on failure.
bool ParseSiValue(std::string_view text, std::span<const std::string_view> units, char decimalPoint,
                  double& value);

// The decimal separator of the user's locale, for the edit boxes: '.' until the program says
// otherwise at start-up.
void SetLocaleDecimalPoint(char decimalPoint);
char LocaleDecimalPoint();
