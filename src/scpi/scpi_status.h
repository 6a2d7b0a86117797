// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// One client's status reporting: the error queue (first in, first out) and the standard event,
// event enable and service request enable registers with the status byte made from them.
class CScpiStatus {
public:
    // Standard event status register bits.
    static constexpr std::uint8_t kOperationComplete = 0x01;
    static constexpr std::uint8_t kQueryError = 0x04;
    static constexpr std::uint8_t kDeviceError = 0x08;
    static constexpr std::uint8_t kExecutionError = 0x10;
    static constexpr std::uint8_t kCommandError = 0x20;
    // Status byte bits.
    static constexpr std::uint8_t kErrorAvailable = 0x04;
    static constexpr std::uint8_t kEventSummary = 0x20;
    static constexpr std::uint8_t kMasterSummary = 0x40;
    // Entries the queue holds.
    static constexpr std::size_t kQueueCapacity = 20;
    // A detail text is cut to this length, so that one entry stays small.
    static constexpr std::size_t kMaxDetail = 80;

    // Queues an error and sets its class's event bit. A full queue keeps its entries and
    // turns its last one into -350.
    void AddError(int code, std::string_view detail = {});
    // The oldest entry as the reply of SYSTem:ERRor? (`-222,"Data out of range;..."`), or
    // `0,"No error"`; removes it.
    std::string NextError();
    std::size_t ErrorCount() const { return m_errors.size(); }
    void ClearErrors() { m_errors.clear(); }

    void SetOperationComplete() { m_nEvents |= kOperationComplete; }
    // *ESR?: the register, which reading clears.
    std::uint8_t TakeEvents();
    void SetEventEnable(std::uint8_t mask) { m_nEventEnable = mask; }
    std::uint8_t EventEnable() const { return m_nEventEnable; }
    void SetServiceEnable(std::uint8_t mask) { m_nServiceEnable = mask & ~kMasterSummary; }
    std::uint8_t ServiceEnable() const { return m_nServiceEnable; }
    std::uint8_t StatusByte() const;
    // *CLS: the event register and the queue; the enable registers stay.
    void Clear();

private:
    struct SEntry {
        int nCode;
        std::string strDetail;
    };
    std::deque<SEntry> m_errors;
    std::uint8_t m_nEvents = 0;
    std::uint8_t m_nEventEnable = 0;
    std::uint8_t m_nServiceEnable = 0;
};
