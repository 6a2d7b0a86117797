// SPDX-License-Identifier: MIT
#pragma once

// The serial link to the generator: one port, fixed line settings, buffered reads, a command in
// one write. Qt stays behind the implementation so callers need nothing but this header.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "port/port.h"

class ISystemProbe;
class IDeviceCatalog;
enum class EOpenFailure;

class CSerialPort final : public IPort {
public:
    using WarningSink = std::function<void(std::string_view text, std::string_view caption)>;
    // What the link did on its own that a trace should show (a stale lock taken over).
    using NoticeSink = std::function<void(std::string_view text)>;

    static constexpr int kBaudRate = 19200;
    static constexpr int kReadWaitMs = 10;    // longest wait for the first byte of a read
    static constexpr int kWriteWaitMs = 100;  // longest wait for room in a full output queue

    explicit CSerialPort(WarningSink warn);
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    void Open(const std::string& device) override;
    EState GetState() const override { return m_nState; }
    std::span<const std::uint8_t> Read() override { return ReadWithin(kReadWaitMs); }
    // Reads what has arrived, waiting up to nFirstWaitMs for the first byte when nothing has.
    std::span<const std::uint8_t> ReadWithin(int nFirstWaitMs) override;
    void DropPending() override { ReadWithin(0); }
    // One write for all of them: a command in a single system call.
    void Write(std::span<const std::uint8_t> bytes) override;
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
    std::size_t TakeBuffered(std::size_t nCount);
    void OnTransferError();
    void DropLostDevice();
    void Warn(std::string_view text) const;

    WarningSink m_warn;
    NoticeSink m_notice;
    std::string m_strLockDirectory;
    ISystemProbe* m_pProbe = nullptr;
    IDeviceCatalog* m_pCatalog = nullptr;
    std::unique_ptr<CImpl> m_pImpl;  // made by the first Open, when Qt is up
    std::string m_strDevice;         // the device as configured, for messages
    std::string m_strLastError;
    EState m_nState = kStateNoPort;
    std::array<std::uint8_t, kMaxRead> m_rxBuf{};
};
