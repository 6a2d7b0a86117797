// SPDX-License-Identifier: MIT
#pragma once

// A log of the bytes on the link: a line for every command written and every read, with the time
// in milliseconds since the trace began, the direction ('>' to the generator, '<' from it), the
// bytes and what they mean: "12.345 > S 00 1D 7D frequency word 7549". Command letters show as
// themselves, every other byte in hexadecimal.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/protocol.h"

class CByteTrace {
public:
    using LineSink = std::function<void(std::string_view line)>;
    using Clock = std::function<double()>;  // milliseconds, any origin

    CByteTrace(LineSink sink, Clock clock);

    // One byte of a command: a line once the command is complete.
    void Written(std::uint8_t byte);
    // The bytes one read returned; nothing for an empty read. bDropped: input thrown away
    // before a status query.
    void Read(std::span<const std::uint8_t> bytes, bool bDropped = false);

private:
    static constexpr std::size_t kMaxCommand = 5;

    void EndCommand();
    std::string DescribeCommand() const;
    std::string DescribeReply(std::uint8_t byte);
    std::string Stamp() const;

    LineSink m_sink;
    Clock m_clock;
    double m_dStartMs;
    std::array<std::uint8_t, kMaxCommand> m_command{};
    std::size_t m_nCommandLength = 0;
    std::size_t m_nCommandExpected = 0;
    std::array<std::uint8_t, protocol::kRecordLength> m_record{};
    std::size_t m_nRecordLength = 0;  // 0: no record being collected
    int m_nWaveCode = 0;              // from the last wave select or record: how S reads
};
