// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/fake_port.h"

// The fake port with one fixed input that every read returns again, so a benchmark loop reads
// the same bytes each time without queueing (and allocating) them anew.
class CReplayPort : public CFakePort {
public:
    void SetInput(std::span<const std::uint8_t> input) {
        m_input.assign(input.begin(), input.end());
    }
    std::span<const std::uint8_t> Read() override {
        ++m_nReads;
        const std::size_t n = std::min(m_input.size(), m_buf.size());
        std::copy_n(m_input.begin(), n, m_buf.begin());
        return std::span<const std::uint8_t>(m_buf.data(), n);
    }

private:
    std::vector<std::uint8_t> m_input;
};
