// SPDX-License-Identifier: MIT
#include "tests/soak/sim_port.h"

#include <span>

#include "sim/generator_model.h"
#include "sim/reply_scheduler.h"

CSimPort::CSimPort(CGeneratorModel& model, CReplyScheduler& scheduler)
    : m_model(model), m_scheduler(scheduler) {}

int CSimPort::Read() {
    m_delivered.clear();
    m_scheduler.TakeDue(m_nNowMs, m_delivered);
    m_unread.insert(m_unread.end(), m_delivered.begin(), m_delivered.end());
    // Like the real link: one read takes at most 950 bytes, the rest waits for the next.
    int nCount = 0;
    while (!m_unread.empty() && nCount < kMaxRead) {
        m_buf[static_cast<std::size_t>(nCount++)] = m_unread.front();
        m_unread.pop_front();
    }
    return nCount;
}

char CSimPort::GetByte(int nPos) const {
    if (nPos < 0 || nPos >= kBufferSize) return 0;
    return static_cast<char>(m_buf[static_cast<std::size_t>(nPos)]);
}

void CSimPort::WriteByte(char byte) {
    ++m_nWrites;
    const std::uint8_t wire = static_cast<std::uint8_t>(byte);
    m_replies.clear();
    m_model.Receive(std::span<const std::uint8_t>(&wire, 1), m_replies);
    for (const SReply& reply : m_replies) m_scheduler.Submit(reply, m_nNowMs);
}
