// SPDX-License-Identifier: MIT
#include "tests/soak/sim_port.h"

#include <span>

#include "sim/generator_model.h"
#include "sim/reply_scheduler.h"

CSimPort::CSimPort(CGeneratorModel& model, CReplyScheduler& scheduler)
    : m_model(model), m_scheduler(scheduler) {}

std::span<const std::uint8_t> CSimPort::Read() {
    m_delivered.clear();
    m_scheduler.TakeDue(m_nNowMs, m_delivered);
    m_unread.insert(m_unread.end(), m_delivered.begin(), m_delivered.end());
    // Like the real link: one read takes at most kMaxRead bytes, the rest waits for the next.
    std::size_t nCount = 0;
    while (!m_unread.empty() && nCount < m_buf.size()) {
        m_buf[nCount++] = m_unread.front();
        m_unread.pop_front();
    }
    return std::span<const std::uint8_t>(m_buf.data(), nCount);
}

// The model takes the bytes one by one, as a serial line delivers them.
void CSimPort::Write(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t wire : bytes) {
        ++m_nWrites;
        m_replies.clear();
        m_model.Receive(std::span<const std::uint8_t>(&wire, 1), m_replies);
        for (const SReply& reply : m_replies) m_scheduler.Submit(reply, m_nNowMs);
    }
}
