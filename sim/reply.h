#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/wire_bytes.h"

enum class EReplyKind { kAck, kRecord, kSlotReport };

// One reply of the generator. Fixed size: the status record is the longest reply.
struct CReply {
    EReplyKind m_nKind = EReplyKind::kAck;
    std::array<std::uint8_t, kRecordLength> m_abBytes{};
    std::size_t m_nLength = 0;

    std::span<const std::uint8_t> Bytes() const {
        return {m_abBytes.data(), std::min(m_nLength, m_abBytes.size())};
    }
    bool IsRecord() const { return m_nKind == EReplyKind::kRecord; }
};
