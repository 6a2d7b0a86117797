// SPDX-License-Identifier: MIT
#include "fuzz/fuzz_input.h"

#include <algorithm>

namespace {

// Cuts the input into values by moving one shared position forward, so the order of calls decides
// which bytes each value gets. The position never passes the end.
constexpr int kBitsPerByte = 8;
constexpr int kInt32Bytes = 4;

}  // namespace

std::uint8_t CFuzzInput::Byte() {
    if (Empty()) return 0;
    return m_data[m_nAt++];
}

std::int32_t CFuzzInput::Int32() {
    std::uint32_t value = 0;
    for (int i = 0; i < kInt32Bytes; ++i) {
        // Bytes 01 02 00 00 give 1 + 2 * 256 = 513, and four FF give -1.
        value |= static_cast<std::uint32_t>(Byte()) << (i * kBitsPerByte);
    }
    // Modular since C++20: every bit pattern is a valid int.
    return static_cast<std::int32_t>(value);
}

std::vector<std::uint8_t> CFuzzInput::Bytes(std::size_t nCount) {
    const std::size_t nLeft = Empty() ? 0 : m_data.size() - m_nAt;
    // With 3 bytes left, a request for 10 returns 3, without zero padding.
    const std::size_t n = std::min(nCount, nLeft);
    std::vector<std::uint8_t> out(m_data.begin() + static_cast<std::ptrdiff_t>(m_nAt),
                                  m_data.begin() + static_cast<std::ptrdiff_t>(m_nAt + n));
    m_nAt += n;
    return out;
}

std::string CFuzzInput::Text(std::size_t nCount) {
    const std::vector<std::uint8_t> bytes = Bytes(nCount);
    return std::string(bytes.begin(), bytes.end());
}
