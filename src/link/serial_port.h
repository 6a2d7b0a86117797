// SPDX-License-Identifier: MIT
#pragma once

// The serial link to the generator: one port, fixed line settings, buffered reads, single-byte
// writes. Qt stays behind the implementation so callers need nothing but this header.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/port.h"

class ISystemProbe;
class IDeviceCatalog;
enum class EOpenFailure;

class CSerialPort final : public IPort {
public:
    using WarningSink = std::function<void(std::string_view text, std::string_view caption)>;
    // Port number -> device; "" when the number has none.
    using DeviceResolver = std::function<std::string(int nPort)>;
    // What the link did on its own that a trace should show (a stale lock taken over).
    using NoticeSink = std::function<void(std::string_view text)>;

    static constexpr int kReceiveBufferSize = 1000, kMaxRead = 950;
    static constexpr int kBaudRate = 19200;
    static constexpr int kReadWaitMs = 10;    // longest wait for the first byte of a read
    static constexpr int kWriteWaitMs = 100;  // longest wait for room in a full output queue

    CSerialPort(DeviceResolver resolver, WarningSink warn);
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    void Open(int nPort) override;
    EState GetState() const override { return m_nState; }
    int Read() override { return ReadWithin(kReadWaitMs); }
    // Reads what has arrived, waiting up to nFirstWaitMs for the first byte when nothing has.
    int ReadWithin(int nFirstWaitMs) override;
    void DropPending() override { ReadWithin(0); }
    char GetByte(int nPos) const override;
    void WriteByte(char byte) override;
    // One write for all of them: a command in a single system call.
    void WriteBytes(std::span<const char> bytes) override;
    std::string GetLastError() const override { return m_strLastError; }

    void SetNoticeSink(NoticeSink notice) { m_notice = std::move(notice); }
    // Where a failed open looks for the reason and what is present instead; without them the
    // reason names the failure alone.
    void SetDiagnosis(ISystemProbe* pProbe, IDeviceCatalog* pCatalog) {
        m_pProbe = pProbe;
        m_pCatalog = pCatalog;
    }
    // The directory of the lock files; "" (the default) for the system's own.
    void SetLockDirectory(std::string directory) { m_strLockDirectory = std::move(directory); }

private:
    class CImpl;  // the Qt side: the open port and the receiver of queued checks

    bool IsOpen() const;
    void CloseDevice();
    bool OpenDevice();
    bool CheckLock(const std::string& systemPath);
    void Diagnose(EOpenFailure failure);
    int Configure();
    int ApplyTimeouts();
    int TakeBuffered(int nCount);
    void OnTransferError();
    void DropLostDevice();
    void Warn(std::string_view text) const;

    DeviceResolver m_resolver;
    WarningSink m_warn;
    NoticeSink m_notice;
    std::string m_strLockDirectory;
    ISystemProbe* m_pProbe = nullptr;
    IDeviceCatalog* m_pCatalog = nullptr;
    std::unique_ptr<CImpl> m_pImpl;  // made by the first Open, when Qt is up
    std::string m_strDevice;         // the device as configured, for messages
    std::string m_strLastError;
    EState m_nState = kStateNoPort;
    std::array<char, kReceiveBufferSize> m_rxBuf{};
};
