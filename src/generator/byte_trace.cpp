// SPDX-License-Identifier: MIT
#include "generator/byte_trace.h"

#include <cstdio>

#include "protocol/frequency.h"
#include "protocol/levels.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

// Longer texts from format are cut to 199 characters, not refused.
constexpr std::size_t kLineSize = 200;
using protocol::kSlotMask;
constexpr std::uint8_t kFirstPrintable = 0x21, kLastPrintable = 0x7E;
// Lengths in bytes that include the command byte itself: a frequency command is that byte and the
// three bytes of its word.
constexpr std::size_t kSaveLength = 5, kWordLength = 4, kLevelLength = 2;

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    std::array<char, kLineSize> line{};
    const int n = std::snprintf(line.data(), line.size(), pattern, args...);
    if (n <= 0) return {};
    return std::string(line.data(), std::min(static_cast<std::size_t>(n), line.size() - 1));
}

std::string waveName(int waveIndex) {
    return std::string(res::GeneratorCaption(res::IDC_WAVE_FIRST + waveIndex));
}

// The index comes straight from a byte on the line, so one outside the table is shown as a number
// and never used to form a caption id.
std::string filterName(int filterIndex) {
    if (filterIndex < 0 || filterIndex >= protocol::kFilterCount) {
        return format("%d (unknown)", filterIndex);
    }
    return std::string(res::GeneratorCaption(res::IDC_FILTER_FIRST + filterIndex));
}

// The first byte alone decides how many bytes Written collects. DescribeCommand reads up to that
// many bytes of m_command, so a new command needs its length here and its text there. An unknown
// byte counts as a command of one byte, which lets the trace go on with the next.
std::size_t commandLength(std::uint8_t first) {
    switch (first) {
        case protocol::kFrequencyCommand:
            return kWordLength;
        case protocol::kFilterCommand:
        case protocol::kAmplitudeCommand:
        case protocol::kOffsetCommand:
            return kLevelLength;
        default:
            break;
    }
    // The slot sits in the bits of kSlotMask; clearing them makes the save commands of all slots
    // compare equal to the base.
    if ((first & ~kSlotMask) == protocol::kMemorySaveBase) return kSaveLength;
    return 1;
}

// With bFirstAsLetter a printable first byte is shown as its character, so 0x41 0x0A gives "A 0A";
// without it the same bytes give "41 0A". A blank, 0x20, is left out of the printable range
// because it would vanish among the separators.
std::string hex(std::span<const std::uint8_t> bytes, bool bFirstAsLetter) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!text.empty()) text += ' ';
        const std::uint8_t byte = bytes[i];
        const bool bLetter =
            bFirstAsLetter && i == 0 && byte >= kFirstPrintable && byte <= kLastPrintable;
        text += bLetter ? std::string(1, static_cast<char>(byte)) : format("%02X", byte);
    }
    return text;
}

// The same three bytes mean different things by wave: from kSerialCode up, the high byte is the
// character sent and the bits of kBitPeriodMask hold the bit period; below it they form one signed
// number.
std::string describeWord(int waveCode, std::uint8_t high, std::uint8_t middle, std::uint8_t low) {
    const std::uint32_t word = protocol::WordOf(high, middle, low);
    if (waveCode >= protocol::kSerialCode) {
        return format("serial char %u, bit period %u us", static_cast<unsigned>(high),
                      static_cast<unsigned>(word & protocol::kBitPeriodMask));
    }
    return format("word %ld", static_cast<long>(protocol::SignedWord(word)));
}

}  // namespace

// The start time is read through m_clock, as the parameter has been moved from by then. Members
// are initialised in the order of their declaration, so m_clock must be declared ahead of
// m_dStartMs.
CByteTrace::CByteTrace(LineSink sink, Clock clock)
    : m_sink(std::move(sink)), m_clock(std::move(clock)), m_dStartMs(m_clock ? m_clock() : 0.0) {}

// Time since construction: a clock that read 1000 then and reads 1012.5 now gives "12.500".
// Without a clock each stamp is "0.000".
std::string CByteTrace::Stamp() const {
    return format("%.3f", (m_clock ? m_clock() : 0.0) - m_dStartMs);
}

void CByteTrace::Written(std::uint8_t byte) {
    // A length of 0 marks the start of a command, the one moment when a byte is read as a command
    // byte; later bytes are data whatever their value.
    if (m_nCommandLength == 0) m_nCommandExpected = commandLength(byte);
    if (m_nCommandLength < m_command.size()) m_command[m_nCommandLength++] = byte;
    if (m_nCommandLength >= m_nCommandExpected) EndCommand();
}

void CByteTrace::EndCommand() {
    const std::span<const std::uint8_t> bytes(m_command.data(), m_nCommandLength);
    const std::string meaning = DescribeCommand();
    // The wave is remembered with or without a sink, because a later frequency command doesn't say
    // which wave its word is for.
    if (const int code = protocol::WaveCodeOfSelect(m_command[0]); code != 0) m_nWaveCode = code;
    if (m_sink) m_sink(Stamp() + " > " + hex(bytes, true) + " " + meaning);
    // Cleared last, since bytes is a view of m_command with the old length; the next byte then
    // starts a new command.
    m_nCommandLength = 0;
}

std::string CByteTrace::DescribeCommand() const {
    const std::uint8_t first = m_command[0];
    if (first == protocol::kStatusQuery) return "status query";
    if (const int code = protocol::WaveCodeOfSelect(first); code != 0) {
        const auto waveCode = static_cast<std::uint8_t>(code);
        // One select code stands for two waves here and the command doesn't tell which, so both
        // are named.
        if (code == protocol::kSawCode) {
            return "wave select " + waveName(protocol::WaveIndexFromCode(waveCode, 0)) + " or " +
                   waveName(protocol::kSawInvertedWave);
        }
        return "wave select " + waveName(protocol::WaveIndexFromCode(waveCode, 0));
    }
    if ((first & ~kSlotMask) == protocol::kMemorySelectBase) {
        return format("memory select %d", (first & kSlotMask) + 1);
    }
    if ((first & ~kSlotMask) == protocol::kMemorySaveBase) {
        // Only the slot is put in words; the four bytes after the command byte appear in the hex
        // part of the line.
        return format("memory save %d", (first & kSlotMask) + 1);
    }
    switch (first) {
        case protocol::kFrequencyCommand:
            return "frequency " +
                   describeWord(m_nWaveCode, m_command[1], m_command[2], m_command[3]);
        case protocol::kFilterCommand:
            return "filter " + filterName(m_command[1]);
        case protocol::kAmplitudeCommand:
            return format("amplitude level %u (%s)", static_cast<unsigned>(m_command[1]),
                          levels::AmplitudeText(m_command[1]).c_str());
        case protocol::kOffsetCommand:
            return format("offset level %u (%s)", static_cast<unsigned>(m_command[1]),
                          levels::OffsetText(m_command[1]).c_str());
        default:
            return "unknown command";
    }
}

void CByteTrace::Read(std::span<const std::uint8_t> bytes, bool bDropped) {
    if (bytes.empty()) return;
    std::string meanings;
    for (const std::uint8_t byte : bytes) {
        // An empty meaning says that the byte went into a status record that isn't complete yet.
        const std::string meaning = DescribeReply(byte);
        if (meaning.empty()) continue;
        meanings += meanings.empty() ? meaning : "; " + meaning;
    }
    // A record may be spread over several reads. A read that ends inside one is marked, as in
    // "acknowledgement; ...", and the read that completes it carries the description.
    if (m_nRecordLength > 0) meanings += meanings.empty() ? "(status record so far)" : "; ...";
    // Dropped bytes are decoded like the others and differ only in this label.
    if (bDropped) meanings = "dropped: " + meanings;
    if (m_sink) m_sink(Stamp() + " < " + hex(bytes, false) + " " + meanings);
}

std::string CByteTrace::DescribeReply(std::uint8_t byte) {
    // Replies of one byte are recognised only between records. Inside a record each byte is taken
    // as its content, even one that would pass for an acknowledgement or a slot report.
    if (m_nRecordLength == 0 && byte != protocol::kRecordStart) {
        if (protocol::IsAck(byte)) return "acknowledgement";
        const int slot = protocol::SlotReport(byte);
        if (slot >= 0) return format("slot report %d", slot + 1);
        return "stray byte";
    }
    m_record[m_nRecordLength++] = byte;
    if (m_nRecordLength < m_record.size()) return {};
    // Reset before the validity check, so that a spoilt record also ends here and the next byte is
    // judged afresh. It also keeps the index above within m_record.
    m_nRecordLength = 0;
    if (!protocol::IsValidRecord(m_record)) return "spoilt status record";
    const protocol::SStatusRecord r = protocol::DecodeRecord(m_record);
    // The record tells which wave is set, so frequency commands written afterwards are described
    // for that wave even if no select was traced.
    m_nWaveCode = r.nCode;
    const frequency::SDecoded d = frequency::Decode(r.nCode, r.nHigh, r.nMiddle, r.nLow);
    // The strings behind the c_str() calls are temporaries that live until format has returned, so
    // its result must be a string of its own. Slots count from 0 in the protocol and from 1 in the
    // trace.
    return format(
        "status record: %s, %s (%.15g %s), amplitude level %u, offset level %u, "
        "filter %s, memory %d",
        waveName(r.nWave).c_str(), describeWord(r.nCode, r.nHigh, r.nMiddle, r.nLow).c_str(),
        d.dEditFrequency, r.bSerial ? "Bd" : "Hz", static_cast<unsigned>(r.nAmplitudeLevel),
        static_cast<unsigned>(r.nOffsetLevel), filterName(r.nFilter).c_str(), r.nMemory + 1);
}
