// SPDX-License-Identifier: MIT
#pragma once

#include "generator/byte_trace.h"
#include "port/port.h"

// Any port with every byte written and read reported to a trace; otherwise it is the port.
class CTracedPort final : public IPort {
public:
    CTracedPort(IPort& port, CByteTrace& trace) : m_port(port), m_trace(trace) {}

    void Open(const std::string& device) override { m_port.Open(device); }
    EState GetState() const override { return m_port.GetState(); }
    std::span<const std::uint8_t> Read() override { return Traced(m_port.Read(), false); }
    std::span<const std::uint8_t> ReadWithin(int nFirstWaitMs) override {
        return Traced(m_port.ReadWithin(nFirstWaitMs), false);
    }
    void Write(std::span<const std::uint8_t> bytes) override;
    // What is dropped is read, so that the trace can show it.
    void DropPending() override { Traced(m_port.ReadWithin(0), true); }
    // The port's reason, and after it what went wrong with the trace, once it has.
    std::string GetLastError() const override;
    void SetTraceProblem(std::string text) { m_strTraceProblem = std::move(text); }

private:
    std::span<const std::uint8_t> Traced(std::span<const std::uint8_t> bytes, bool bDropped) {
        m_trace.Read(bytes, bDropped);
        return bytes;
    }

    IPort& m_port;
    CByteTrace& m_trace;
    std::string m_strTraceProblem;
};
