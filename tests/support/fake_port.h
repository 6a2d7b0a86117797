// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "link/port.h"

// A port that plays scripted reads and records every byte written.
class CFakePort : public IPort {
public:
    using Bytes = std::vector<std::uint8_t>;

    void Open(int nPort) override {
        m_opens.push_back(nPort);
        auto it = m_stateFor.find(nPort);
        m_nState = it == m_stateFor.end() ? m_nDefaultState : it->second;
    }
    EState GetState() const override { return m_nState; }
    int Read() override {
        ++m_nReads;
        if (m_reads.empty()) return 0;
        const Bytes chunk = m_reads.front();
        m_reads.pop_front();
        std::size_t n = 0;
        for (; n < chunk.size() && n < kMaxRead; ++n) m_buf[n] = chunk[n];
        return static_cast<int>(n);
    }
    char GetByte(int nPos) const override {
        if (nPos < 0 || nPos >= static_cast<int>(m_buf.size())) return 0;
        return static_cast<char>(m_buf[static_cast<std::size_t>(nPos)]);
    }
    void WriteByte(char byte) override { m_written.push_back(static_cast<std::uint8_t>(byte)); }
    std::string GetLastError() const override { return m_nState == kStateReady ? "" : m_strReason; }

    // Script: the next Read returns these bytes. An empty chunk is a read with nothing.
    void Queue(Bytes bytes) { m_reads.push_back(std::move(bytes)); }
    Bytes TakeWritten() {
        Bytes out;
        out.swap(m_written);
        return out;
    }

    static constexpr std::size_t kMaxRead = 950;
    EState m_nDefaultState = kStateReady;
    std::map<int, EState> m_stateFor;
    EState m_nState = kStateNoPort;
    std::string m_strReason = "No such device: /dev/ttyUSB0";
    std::vector<int> m_opens;
    std::deque<Bytes> m_reads;
    Bytes m_written;
    int m_nReads = 0;
    std::array<std::uint8_t, 1000> m_buf{};
};
