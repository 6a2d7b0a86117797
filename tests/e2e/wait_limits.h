// SPDX-License-Identifier: MIT
#pragma once

// How long a test waits for something that should come. It only bounds a broken test: under
// load (sanitizers, tests in parallel) things come late, and nothing here measures speed.
inline constexpr int kWaitMs = 30000;
