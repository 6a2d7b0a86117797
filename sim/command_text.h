// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

#include "sim/generator_model.h"

// One line for the log: the command's bytes in hexadecimal and what they mean. waveCode is the
// wave in effect when the command arrived (it tells what a frequency command's word means).
std::string DescribeCommand(std::span<const std::uint8_t> command, int waveCode,
                            const GuardBytes& guard);
