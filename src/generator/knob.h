// SPDX-License-Identifier: MIT
#pragma once

// The frequency box as a knob: the digit left of the caret is turned, carrying into the digits
// beside it, on the text as the user sees it. Plain values in, plain values out.

#include <string>
#include <string_view>

namespace knob {

// The most steps one turn takes; more count as this many.
inline constexpr int kMaxSteps = 100;

struct SStep {
    bool bChanged;     // false: the text is no plain number, or the step changes nothing
    std::string text;  // the stepped number, kept within the bounds
    int nPower;        // the power of ten of the digit that was turned
};

// Steps the number in text by nSteps units of the digit just left of nCaret (the decimal point
// skipped; the first digit when there is none to the left). The text must be a plain decimal
// number, digits with an optional fraction, blanks around it allowed. A result beyond
// [dMin, dMax] becomes that bound.
SStep Step(std::string_view text, int nCaret, int nSteps, double dMin, double dMax);

// The waveform a turn is for: its values lie one tuning word (or, on the serial waveforms, one
// microsecond of bit period) apart.
struct SWave {
    int nWaveIndex;  // 0..7; any other index turns the decimal digit alone, as Step does
    int nSerialChar;
};

// A turn of the knob as the generator can follow it: from the word that the text names (the
// one nearest its value), by the stepped digit to the nearest word, and at least one word on
// in the direction of the turn, so that every turn changes what goes out and a turn back
// undoes it. The text is a value that Set sends as that word, with at least the fraction digits
// of the old text and the turned digit. A value typed beyond [dMin, dMax] turns back to the
// word at that end. Nothing changes at a bound, on B/W Video (one value only) and on a text that
// is no plain number.
SStep Turn(std::string_view text, int nCaret, int nSteps, const SWave& wave, double dMin,
           double dMax);

// The caret position just right of the digit of power nPower in a plain number, so that the
// same digit stays under the caret after the text changed; kept within the text.
int CaretAfter(std::string_view text, int nPower);

}  // namespace knob
