// SPDX-License-Identifier: MIT
#include "generator/traced_port.h"

void CTracedPort::Write(std::span<const std::uint8_t> bytes) {
    m_port.Write(bytes);
    for (const std::uint8_t byte : bytes) m_trace.Written(byte);
}
