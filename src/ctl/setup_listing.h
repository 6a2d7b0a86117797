// SPDX-License-Identifier: MIT
#pragma once

// What `setup list` prints of the setups folder: a line a setup, then the files that are not
// setups with their fault; or one JSON object.

#include <string>

namespace setups {
class CSetupStore;
}

// "ref: Square, 1000 Hz, 3.30 V, offset -1.00 V, 8 kHz filter"
std::string SetupsText(const setups::CSetupStore& store);
// {"folder": "...", "setups": [{"name": ..., "wave": ..., "frequency": ..., "unit": ...,
// "amplitude": ..., "offset": ..., "filter": ...}], "broken": [{"file": ..., "problem": ...}]}
std::string SetupsJson(const setups::CSetupStore& store);
