// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "sim/fault_options.h"
#include "sim/reply.h"

// Stands between the model and the wire: takes replies when the model makes them and hands
// their bytes out when they are due, with the faults applied. Time is whatever the caller says
// it is, in milliseconds, so tests run on simulated time.
class CReplyScheduler {
public:
    // Replies beyond this many pending bytes are dropped, as a real device's buffer overflows.
    static constexpr std::size_t kMaxPendingBytes = 64 * 1024;

    CReplyScheduler() = default;
    explicit CReplyScheduler(const SFaultOptions& faults);

    // New faults apply to replies submitted from now on; bytes already waiting keep their times.
    void SetFaults(const SFaultOptions& faults);
    const SFaultOptions& Faults() const { return m_faults; }

    void Submit(std::span<const std::uint8_t> reply, bool isRecord, std::int64_t nowMs);
    void Submit(const SReply& reply, std::int64_t nowMs);

    // Appends every byte due at nowMs to out, in order; returns how many were appended.
    std::size_t TakeDue(std::int64_t nowMs, std::vector<std::uint8_t>& out);
    // When the next byte falls due; nothing when no byte waits.
    std::optional<std::int64_t> NextDueMs() const;
    std::size_t PendingBytes() const { return m_pending.size(); }
    void Clear() { m_pending.clear(); }

private:
    struct STimedByte {
        std::int64_t nDueMs;
        std::uint8_t nByte;
    };

    void Queue(std::span<const std::uint8_t> bytes, std::int64_t firstDueMs);

    SFaultOptions m_faults;
    std::deque<STimedByte> m_pending;
};
