// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "sim/generator_model.h"

class CFakeWindow;

// Compares what the panel shows with what the emulator's status record says: the generator
// indicator "ON  ", the wave, filter and slot radios, the frequency box, the unit, both sliders
// and their level labels. Returns the first difference, or an empty text when they agree.
std::string ShownStateMismatch(const CFakeWindow& window, const RecordBytes& record);
