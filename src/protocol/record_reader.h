// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "protocol/protocol.h"

namespace protocol {

// Where a record reader looks for the status record in what arrives.
enum class ERecordPolicy {
    kAtBufferStart,   // the panel's: the record is what arrives first; input ahead spoils it
    kSkipStrayBytes,  // bytes ahead of the record's first byte are passed over
};

// The one reader of a status record from the reads that follow a status query.
class CRecordReader {
public:
    enum class EResult { kCollecting, kValid, kSpoilt };

    // A new record, read by the policy.
    void Start(ERecordPolicy ePolicy) {
        m_ePolicy = ePolicy;
        m_nLength = 0;
    }
    // Takes bytes up to the record's length: kValid or kSpoilt as its last byte comes in, else
    // kCollecting. After a record, one byte more a read is kept, up to the buffer's end.
    EResult Take(std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t, kRecordLength> Record() const {
        return std::span(m_buf).first<kRecordLength>();
    }
    std::size_t Length() const { return m_nLength; }

private:
    std::array<std::uint8_t, kRecordBufferSize> m_buf{};
    std::size_t m_nLength = 0;
    ERecordPolicy m_ePolicy = ERecordPolicy::kAtBufferStart;
};

}  // namespace protocol
