// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads a fuzzer's input as a stream of small values. Past the end every read gives zeros, so
// a harness never has to check for the end between the parts of one step.
class CFuzzInput {
public:
    explicit CFuzzInput(std::span<const std::uint8_t> data) : m_data(data) {}

    bool Empty() const { return m_nAt >= m_data.size(); }
    std::uint8_t Byte();
    // Four bytes, low first, as a signed value: any int, the extremes included.
    std::int32_t Int32();
    // Up to nCount bytes; fewer when the input runs out.
    std::vector<std::uint8_t> Bytes(std::size_t nCount);
    std::string Text(std::size_t nCount);

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_nAt = 0;
};
