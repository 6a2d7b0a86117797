// SPDX-License-Identifier: MIT
#include "generator/traced_port.h"

#include <array>
#include <cstdint>

void CTracedPort::WriteByte(char byte) {
    m_port.WriteByte(byte);
    m_trace.Written(static_cast<std::uint8_t>(byte));
}

void CTracedPort::WriteBytes(std::span<const char> bytes) {
    m_port.WriteBytes(bytes);
    for (const char byte : bytes) m_trace.Written(static_cast<std::uint8_t>(byte));
}

int CTracedPort::Traced(int nCount, bool bDropped) {
    std::array<std::uint8_t, 1000> bytes{};
    std::size_t n = 0;
    for (; n < bytes.size() && static_cast<int>(n) < nCount; ++n) {
        bytes[n] = static_cast<std::uint8_t>(m_port.GetByte(static_cast<int>(n)));
    }
    m_trace.Read(std::span<const std::uint8_t>(bytes.data(), n), bDropped);
    return nCount;
}
