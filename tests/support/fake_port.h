// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "port/port.h"
#include "port/port_names.h"

// A port that plays scripted reads and records every byte written.
class CFakePort : public IPort {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The device is recorded; m_opens and m_stateFor know it by the number the port-name table
    // gives it (0 for a name outside the table).
    void Open(const std::string& device) override {
        m_devices.push_back(device);
        const int nPort = NumberOf(device);
        m_opens.push_back(nPort);
        auto it = m_stateFor.find(nPort);
        m_nState = it == m_stateFor.end() ? m_nDefaultState : it->second;
    }
    EState GetState() const override { return m_nState; }
    std::span<const std::uint8_t> Read() override {
        ++m_nReads;
        if (m_reads.empty()) return {};
        const Bytes chunk = m_reads.front();
        m_reads.pop_front();
        std::size_t n = 0;
        for (; n < chunk.size() && n < m_buf.size(); ++n) m_buf[n] = chunk[n];
        return std::span<const std::uint8_t>(m_buf.data(), n);
    }
    void Write(std::span<const std::uint8_t> bytes) override {
        ++m_nWrites;
        m_written.insert(m_written.end(), bytes.begin(), bytes.end());
    }
    std::string GetLastError() const override { return m_nState == kStateReady ? "" : m_strReason; }

    // Script: the next Read returns these bytes. An empty chunk is a read with nothing.
    void Queue(Bytes bytes) { m_reads.push_back(std::move(bytes)); }
    Bytes TakeWritten() {
        Bytes out;
        out.swap(m_written);
        return out;
    }

    static int NumberOf(const std::string& device) {
        for (int nPort = kFirstPortNumber; nPort <= kLastPortNumber; ++nPort) {
            if (PortDeviceName(nPort, "") == device) return nPort;
        }
        return 0;
    }

    EState m_nDefaultState = kStateReady;
    std::map<int, EState> m_stateFor;
    EState m_nState = kStateNoPort;
    std::string m_strReason = "No such device: /dev/ttyUSB0";
    std::vector<std::string> m_devices;
    std::vector<int> m_opens;
    std::deque<Bytes> m_reads;
    Bytes m_written;
    int m_nReads = 0;
    int m_nWrites = 0;  // calls of Write: a command is one
    std::array<std::uint8_t, kMaxRead> m_buf{};
};
