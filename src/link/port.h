// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

// The panel's view of the serial link: what CSerialPort offers and the tests fake.
class IPort {
public:
    // Link states as GetState reports them, from worst to best.
    enum EState { kStateNoPort, kStateNotConfigured, kStateReady };

    virtual ~IPort() = default;

    // Closes whatever was open, then opens port number nPort (1..20).
    virtual void Open(int nPort) = 0;
    virtual EState GetState() const = 0;
    // Reads what has arrived into the receive buffer; returns the count (0..950).
    virtual int Read() = 0;
    // The same, waiting up to nFirstWaitMs for the first byte when nothing has arrived; it
    // returns as soon as something has. A port without its own wait reads as Read does.
    virtual int ReadWithin(int nFirstWaitMs) {
        (void)nFirstWaitMs;
        return Read();
    }
    // Byte nPos of the receive buffer, or 0 at 1000 and beyond.
    virtual char GetByte(int nPos) const = 0;
    virtual void WriteByte(char byte) = 0;
    // The bytes of a command, back to back; a port that has no better way writes them one by one.
    virtual void WriteBytes(std::span<const char> bytes) {
        for (const char byte : bytes) WriteByte(byte);
    }
    // Drops what has arrived, without waiting for more.
    virtual void DropPending() { Read(); }
    // Why the last Open left no port, for the user; empty when it opened.
    virtual std::string GetLastError() const { return {}; }
};
