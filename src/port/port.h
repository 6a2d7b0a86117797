// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The panel's view of the serial link: what CSerialPort offers and the tests fake. It speaks
// bytes: a read hands out what has arrived, a write takes a whole command.
class IPort {
public:
    // Link states as GetState reports them, from worst to best.
    enum EState { kStateNoPort, kStateNotConfigured, kStateReady };
    // The most one read hands out; the rest waits for the next read.
    static constexpr std::size_t kMaxRead = 950;

    virtual ~IPort() = default;

    // Closes whatever was open, then opens the device: a path, or "COMn" on Windows. An empty
    // name opens nothing.
    virtual void Open(const std::string& device) = 0;
    virtual EState GetState() const = 0;
    // What has arrived since the last read, at most kMaxRead bytes, without waiting for more.
    // The bytes stay valid until the next read or open.
    virtual std::span<const std::uint8_t> Read() = 0;
    // The same, waiting up to nFirstWaitMs for the first byte when nothing has arrived; it
    // returns as soon as something has. A port without its own wait reads as Read does.
    virtual std::span<const std::uint8_t> ReadWithin(int nFirstWaitMs) {
        (void)nFirstWaitMs;
        return Read();
    }
    // The bytes of a command, in one write.
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    // Drops what has arrived, without waiting for more.
    virtual void DropPending() { Read(); }
    // Why the last Open left no port, for the user; empty when it opened.
    virtual std::string GetLastError() const { return {}; }
};
