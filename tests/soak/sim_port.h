// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "port/port.h"
#include "sim/reply.h"

class CGeneratorModel;
class CReplyScheduler;

// The panel's port on the emulator, on simulated time: every byte written goes to the model at
// once, the model's replies pass the fault layer, and a read returns what that layer has
// delivered by the current time. The link is always ready.
class CSimPort : public IPort {
public:
    CSimPort(CGeneratorModel& model, CReplyScheduler& scheduler);

    void SetNow(std::int64_t nNowMs) { m_nNowMs = nNowMs; }
    std::int64_t Now() const { return m_nNowMs; }
    // Bytes delivered to the port but not read yet.
    std::size_t Unread() const { return m_unread.size(); }
    // Bytes written so far.
    int Writes() const { return m_nWrites; }

    void Open(const std::string&) override {}
    EState GetState() const override { return kStateReady; }
    std::span<const std::uint8_t> Read() override;
    void Write(std::span<const std::uint8_t> bytes) override;

private:
    CGeneratorModel& m_model;
    CReplyScheduler& m_scheduler;
    std::int64_t m_nNowMs = 0;
    std::vector<std::uint8_t> m_delivered;
    std::deque<std::uint8_t> m_unread;
    std::vector<SReply> m_replies;
    std::array<std::uint8_t, kMaxRead> m_buf{};
    int m_nWrites = 0;
};
