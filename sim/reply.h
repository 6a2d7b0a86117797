// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/wire_bytes.h"

enum class EReplyKind { kAck, kRecord, kSlotReport };

// One reply of the generator. Fixed size: the status record is the longest reply.
struct SReply {
    EReplyKind nKind = EReplyKind::kAck;
    std::array<std::uint8_t, kRecordLength> bytes{};
    std::size_t nLength = 0;

    std::span<const std::uint8_t> Bytes() const {
        return {bytes.data(), std::min(nLength, bytes.size())};
    }
    bool IsRecord() const { return nKind == EReplyKind::kRecord; }
};
