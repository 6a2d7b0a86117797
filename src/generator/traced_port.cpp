// SPDX-License-Identifier: MIT
#include "generator/traced_port.h"

void CTracedPort::Write(std::span<const std::uint8_t> bytes) {
    m_port.Write(bytes);
    // Traced even if the port dropped them, since its Write reports no failure.
    for (const std::uint8_t byte : bytes) m_trace.Written(byte);
}

std::string CTracedPort::GetLastError() const {
    std::string text = m_port.GetLastError();
    if (m_strTraceProblem.empty()) return text;
    // Non-empty even when the port itself has no error to report.
    return text.empty() ? m_strTraceProblem : text + " " + m_strTraceProblem;
}
