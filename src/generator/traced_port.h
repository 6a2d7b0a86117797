// SPDX-License-Identifier: MIT
#pragma once

#include "generator/byte_trace.h"
#include "link/port.h"

// Any port with every byte written and read reported to a trace; otherwise it is the port.
class CTracedPort final : public IPort {
public:
    CTracedPort(IPort& port, CByteTrace& trace) : m_port(port), m_trace(trace) {}

    void Open(int nPort) override { m_port.Open(nPort); }
    EState GetState() const override { return m_port.GetState(); }
    int Read() override { return Traced(m_port.Read(), false); }
    int ReadWithin(int nFirstWaitMs) override {
        return Traced(m_port.ReadWithin(nFirstWaitMs), false);
    }
    char GetByte(int nPos) const override { return m_port.GetByte(nPos); }
    void WriteByte(char byte) override;
    void WriteBytes(std::span<const char> bytes) override;
    // What is dropped is read, so that the trace can show it.
    void DropPending() override { Traced(m_port.ReadWithin(0), true); }
    std::string GetLastError() const override { return m_port.GetLastError(); }

private:
    int Traced(int nCount, bool bDropped);

    IPort& m_port;
    CByteTrace& m_trace;
};
