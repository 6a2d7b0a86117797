// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "sim/command_framer.h"
#include "sim/generator_setting.h"
#include "sim/reply.h"
#include "sim/wire_bytes.h"

// Per command: every command gets its 0xD3. Per operation: a wave select and the frequency
// command that follows it are one operation, and only the frequency command is acknowledged.
enum class EAckPolicy { kPerCommand, kPerOperation };

using GuardBytes = std::array<std::uint8_t, kGuardLength>;
using RecordBytes = std::array<std::uint8_t, kRecordLength>;

// The store guard the firmware was built with (the build setting shared with the panel).
GuardBytes DefaultGuard();

struct SModelOptions {
    GuardBytes guard = DefaultGuard();
    EAckPolicy nAckPolicy = EAckPolicy::kPerCommand;
};

// The generator as its serial port sees it: bytes in, replies out. No I/O and no clock, so it
// can be driven byte by byte from a test, a fuzzer or the pty front end.
//
// A memory save whose four guard bytes do not match stores nothing and is not acknowledged:
// the host's only sign of a refused store is the missing acknowledgement. Its bytes are still
// consumed, as the protocol has no framing to resynchronise on.
class CGeneratorModel {
public:
    using CCommandObserver = std::function<void(std::span<const std::uint8_t> command)>;

    CGeneratorModel();
    explicit CGeneratorModel(const SModelOptions& options);

    // Takes any piece of the host's byte stream and appends the replies it causes.
    void Receive(std::span<const std::uint8_t> input, std::vector<SReply>& replies);
    // The same, with the replies as the bytes that go on the wire.
    std::vector<std::uint8_t> Receive(std::span<const std::uint8_t> input);

    // A slot chosen on the front panel: loads it and gives the digit '0'..'7' the generator
    // reports unasked. Nothing for a slot outside 0..7.
    std::optional<std::uint8_t> PressSlot(int slot);
    // Loads a stored slot into the output and makes it current; false outside 0..7.
    bool LoadSlot(int slot);
    // Replaces the output setting (not the slot); false when the setting is out of range.
    bool SetCurrent(const SGeneratorSetting& setting);

    void SetAckPolicy(EAckPolicy policy);
    EAckPolicy AckPolicy() const { return m_nAckPolicy; }
    const GuardBytes& Guard() const { return m_guard; }
    // Called with every complete command, before it takes effect.
    void SetCommandObserver(CCommandObserver observer);

    const SGeneratorSetting& Current() const { return m_current; }
    int CurrentSlot() const { return m_nSlot; }
    std::optional<SGeneratorSetting> Stored(int slot) const;
    RecordBytes StatusRecord() const;

private:
    void Execute(std::span<const std::uint8_t> command, std::vector<SReply>& replies);
    // Carries out a command other than the status query; false when it is not acknowledged.
    bool Apply(std::span<const std::uint8_t> command);
    bool Save(int slot, std::span<const std::uint8_t> guard);
    void AddAck(std::vector<SReply>& replies);

    GuardBytes m_guard;
    EAckPolicy m_nAckPolicy;
    CCommandFramer m_framer;
    CCommandObserver m_observer;
    SGeneratorSetting m_current;
    int m_nSlot = 0;
    std::array<SGeneratorSetting, kSlotCount> m_slots;
    bool m_bAckDeferred = false;  // a wave select waits for its frequency command
};
