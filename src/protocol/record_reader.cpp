// SPDX-License-Identifier: MIT
#include "protocol/record_reader.h"

namespace protocol {

// Gathers a status record over as many reads as it takes and has IsValidRecord judge it at the
// eleventh byte. The length persists between calls, so Start must come before each new record.
CRecordReader::EResult CRecordReader::Take(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        if (m_nLength >= m_buf.size()) break;
        if (m_ePolicy == ERecordPolicy::kSkipStrayBytes && m_nLength == 0 && byte != kRecordStart) {
            continue;
        }
        m_buf[m_nLength++] = byte;
        if (m_nLength == kRecordLength) {
            return IsValidRecord(Record()) ? EResult::kValid : EResult::kSpoilt;
        }
        if (m_nLength > kRecordLength) break;
    }
    return EResult::kCollecting;
}

}  // namespace protocol
