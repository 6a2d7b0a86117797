// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "protocol/protocol.h"
#include "remote/generator_control.h"

class IPort;

// The generator's operations straight over a port, one at a time in the order asked, each
// finished by its acknowledgement (and, for a status query or a change of memory slot, by the
// record that follows) or by the time-out. What is shown follows what was sent and what the
// generator reports, as in the panel. Tick drives it: it reads what has arrived, finishes the
// wait, and sends the next operation.
class CSerialControl : public IGeneratorControl {
public:
    // The panel's wait: ten poll ticks of 100 ms.
    static constexpr double kTimeoutMs = 1000.0;

    CSerialControl(IPort& port, int serialChar);

    SShown Shown() const override { return m_shown; }
    void SelectWave(int waveIndex, Done done) override;
    void SetFrequency(double value, Done done) override;
    void SetFilter(int filterIndex, Done done) override;
    void SetAmplitude(int level, Done done) override;
    void SetOffset(int level, Done done) override;
    void SelectMemory(int slot, Done done) override;
    void Save(Done done) override;
    void RequestStatus(Done done) override;

    // firstWaitMs: how long the read may wait for a first byte while a reply is awaited.
    void Tick(double nowMs, int firstWaitMs = 0);
    // Called when an operation is asked for, so that the owner ticks at once.
    void SetWakeUp(std::function<void()> wakeUp) { m_wakeUp = std::move(wakeUp); }
    // An operation is sent or waits to be.
    bool IsBusy() const { return m_bActive || !m_operations.empty(); }

private:
    enum class EAwait { kAck, kAckThenRecord, kRecord };
    struct SOperation {
        std::vector<protocol::SCommand> commands;
        EAwait eAwait = EAwait::kAck;
        Done done;
    };

    void Queue(std::vector<protocol::SCommand> commands, EAwait eAwait, Done done);
    void Start(double nowMs);
    void Finish(EResult result);
    void SendStatusQuery(double nowMs);
    bool TakeRecordBytes(std::span<const std::uint8_t> bytes);
    void ApplyRecord(const protocol::SStatusRecord& record);

    IPort& m_port;
    int m_nSerialChar;
    SShown m_shown;
    double m_dCommitted = 0.0;  // the frequency last asked for, converted afresh for a new wave
    std::deque<SOperation> m_operations;
    bool m_bActive = false;
    EAwait m_eAwait = EAwait::kAck;
    double m_dDeadlineMs = 0.0;
    std::vector<std::uint8_t> m_record;
    double m_dNowMs = 0.0;
    std::function<void()> m_wakeUp;
};
