// SPDX-License-Identifier: MIT
#include "link/serial_port.h"

#include <QCoreApplication>
#include <QObject>
#include <QSerialPort>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "devices/diagnosis.h"
#include "link/stop_signals.h"
#include "link/uucp_lock.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

constexpr std::string_view kWarningCaption = "Warning!";
constexpr std::string_view kParametersWarning = "Not able to set COM parameters";
constexpr std::string_view kTimeoutsWarning = "Not able to set Timeouts";
constexpr std::string_view kNoDeviceText = "No port configured.";
// What Qt holds for us between reads: a read's worth and a little more.
constexpr qint64 kReadBufferSize = 1000;

enum class EInput { kIdle, kReady, kLost };

#ifndef _WIN32
constexpr short kGoneEvents = POLLHUP | POLLERR | POLLNVAL;

// The poll events of fd, or 0 after a time-out or an interrupted wait. A stop signal caught
// (CStopSignals) ends the wait at once, with 0 as well.
short pollDescriptor(int fd, short events, int nWaitMs) {
    std::array<pollfd, 2> entries{pollfd{fd, events, 0},
                                  pollfd{CStopSignals::WakeDescriptor(), POLLIN, 0}};
    const nfds_t nCount = entries[1].fd >= 0 && nWaitMs != 0 ? 2 : 1;
    if (::poll(entries.data(), nCount, nWaitMs) <= 0) return 0;
    return entries[0].revents;
}
#endif

// A symlink such as /dev/serial/by-id/... resolves to its tty, so every path to one device meets
// the same lock file. False when nothing is there.
bool resolveDevicePath(const std::string& device, std::string* pSystemPath) {
#ifdef _WIN32
    *pSystemPath = device;
    return true;
#else
    char* pResolved = ::realpath(device.c_str(), nullptr);
    if (pResolved == nullptr) {
        *pSystemPath = device;
        return errno != ENOENT && errno != ENOTDIR;
    }
    *pSystemPath = pResolved;
    std::free(pResolved);
    return true;
#endif
}

// unlink, not remove: a folder put under the lock's name meanwhile is not removed with it.
int removeLockFile(const std::string& path) {
#ifdef _WIN32
    return std::remove(path.c_str());
#else
    return ::unlink(path.c_str());
#endif
}

// QSerialPort says PermissionError both for a refused open and for a lock or TIOCEXCL held by
// someone else; only the file's own access rights tell them apart.
bool isAccessDenied(const std::string& systemPath) {
#ifdef _WIN32
    (void)systemPath;
    return false;  // Windows refuses a port in use with "access denied"
#else
    return ::access(systemPath.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
#endif
}

std::string openFailureText(const QSerialPort& port, const std::string& device,
                            const std::string& systemPath) {
    switch (port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return "No such device: " + device;
        case QSerialPort::PermissionError:
            if (isAccessDenied(systemPath)) {
                return "Permission denied: " + device +
                       ". The user must be in the group that owns the device, usually \"dialout\".";
            }
            return device + " is held by another program.";
        default:
            break;
    }
    // A file that is no terminal (/dev/null, a regular file) fails the line settings with
    // ENOTTY, which the system words as "Inappropriate ioctl for device".
    const std::string reason = port.errorString().toStdString();
    if (reason == std::generic_category().message(ENOTTY)) {
        return "Cannot open " + device + ": it is not a serial device.";
    }
    return "Cannot open " + device + ": " + reason + ".";
}

EOpenFailure failureOf(const QSerialPort& port, const std::string& systemPath) {
    switch (port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return EOpenFailure::kMissing;
        case QSerialPort::PermissionError:
            return isAccessDenied(systemPath) ? EOpenFailure::kDenied : EOpenFailure::kBusy;
        default:
            return EOpenFailure::kOther;
    }
}

bool isTransferError(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError;
}

}  // namespace

class CSerialPort::CImpl {
public:
    std::unique_ptr<QSerialPort> m_pPort;  // null while no port is open
    QObject m_context;                     // outlives every port, so a queued check may close one

    // Hang-up or unplug: the descriptor reports it; a read or write error alone may be a full
    // queue (Qt maps EAGAIN to ResourceError).
    bool IsGone() const {
#ifdef _WIN32
        return m_pPort->error() == QSerialPort::ResourceError;
#else
        return (pollDescriptor(Handle(), 0, 0) & kGoneEvents) != 0;
#endif
    }

    // Waits up to nWaitMs for input and moves what the system holds into Qt's buffer.
    EInput FetchInput(int nWaitMs) {
#ifdef _WIN32
        if (m_pPort->waitForReadyRead(nWaitMs)) return EInput::kReady;
#else
        // Our own poll, because it sees a hang-up, which Qt reports only as some failed read.
        const short revents = pollDescriptor(Handle(), POLLIN, nWaitMs);
        if ((revents & kGoneEvents) != 0) return EInput::kLost;
        if ((revents & POLLIN) == 0) return EInput::kIdle;
        if (m_pPort->waitForReadyRead(0)) return EInput::kReady;
#endif
        return IsGone() ? EInput::kLost : EInput::kIdle;
    }

#ifndef _WIN32
    int Handle() const {
        return static_cast<int>(m_pPort->handle());
    }
#endif
};

CSerialPort::CSerialPort(WarningSink warn) : m_warn(std::move(warn)) {}

CSerialPort::~CSerialPort() = default;

bool CSerialPort::IsOpen() const {
    return m_pImpl && m_pImpl->m_pPort;
}

void CSerialPort::Open(const std::string& device) {
    m_nState = kStateNoPort;
    CloseDevice();
    m_strLastError.clear();
    m_strDevice = device;
    if (m_strDevice.empty()) {
        m_strLastError = std::string(kNoDeviceText);
        return;
    }
    if (!OpenDevice()) return;
    m_nState = kStateReady;
    if (!Configure()) m_nState = kStateNotConfigured;
    if (!ApplyTimeouts()) {
        Warn(kTimeoutsWarning);
        m_nState = kStateNotConfigured;
    }
    m_pImpl->m_pPort->setReadBufferSize(kReadBufferSize);
}

void CSerialPort::CloseDevice() {
    if (!IsOpen()) return;
    m_pImpl->m_pPort->clear(QSerialPort::AllDirections);
    m_pImpl->m_pPort->close();
    m_pImpl->m_pPort.reset();
}

bool CSerialPort::OpenDevice() {
    std::string systemPath;
    if (!resolveDevicePath(m_strDevice, &systemPath)) {
        m_strLastError = "No such device: " + m_strDevice;
        Diagnose(EOpenFailure::kMissing);
        return false;
    }
    if (!CheckLock(systemPath)) return false;
    if (!m_pImpl) m_pImpl = std::make_unique<CImpl>();
    auto pPort = std::make_unique<QSerialPort>();
    pPort->setPortName(QString::fromStdString(systemPath));
    if (!pPort->open(QIODevice::ReadWrite)) {
        m_strLastError = openFailureText(*pPort, m_strDevice, systemPath);
        Diagnose(failureOf(*pPort, systemPath));
        return false;
    }
    // Inside an event loop Qt reads the port on its own; a failure there is checked on the next
    // pass of the loop, before a hung-up descriptor can keep the loop busy.
    QObject::connect(pPort.get(), &QSerialPort::errorOccurred, &m_pImpl->m_context,
                     [this](QSerialPort::SerialPortError error) {
                         if (!isTransferError(error) || QCoreApplication::instance() == nullptr) {
                             return;
                         }
                         QMetaObject::invokeMethod(
                             &m_pImpl->m_context, [this] { OnTransferError(); },
                             Qt::QueuedConnection);
                     });
    m_pImpl->m_pPort = std::move(pPort);
    return true;
}

// Another program's lock is read before the open: Qt would break a lock in the plain UUCP form
// (it wants its own program name in it) and never break one it cannot read.
bool CSerialPort::CheckLock(const std::string& systemPath) {
    const std::string directory =
        m_strLockDirectory.empty() ? SystemLockDirectory(systemPath) : m_strLockDirectory;
    const SLockInfo lock = ReadLock(directory, systemPath);
    switch (lock.state) {
        case ELockState::kNone:
        case ELockState::kOwn:  // another port of this process: the open itself refuses
            return true;
        case ELockState::kHeld:
            m_strLastError = m_strDevice + " is " + HolderText(lock) + ".";
            return false;
        case ELockState::kStale:
            break;
    }
    const std::string why = lock.nPid > 0 ? "pid " + std::to_string(lock.nPid) + " is gone"
                                          : std::string("it names no process");
    if (removeLockFile(lock.strPath) != 0 && errno != ENOENT) {
        const std::string reason = std::error_code(errno, std::generic_category()).message();
        m_strLastError = m_strDevice +
                         " has a stale lock file that cannot be removed: " + lock.strPath + " (" +
                         reason + ").";
        return false;
    }
    if (m_notice) m_notice("stale lock " + lock.strPath + " taken over (" + why + ")");
    return true;
}

// The reason in the user's words, with the fix where there is one; what the open said stays
// when the diagnosis finds nothing more.
void CSerialPort::Diagnose(EOpenFailure failure) {
    if (!m_pProbe) return;
    const std::vector<SSerialDevice> present =
        m_pCatalog ? m_pCatalog->PresentDevices() : std::vector<SSerialDevice>();
    std::string text = DiagnoseDevice(m_strDevice, failure, *m_pProbe, present);
    if (!text.empty()) m_strLastError = std::move(text);
}

int CSerialPort::Configure() {
    QSerialPort& port = *m_pImpl->m_pPort;
    const bool bAccepted = port.setBaudRate(kBaudRate) && port.setDataBits(QSerialPort::Data8) &&
                           port.setParity(QSerialPort::NoParity) &&
                           port.setStopBits(QSerialPort::OneStop) &&
                           port.setFlowControl(QSerialPort::NoFlowControl);
    // Lines a device does not have (a pty, a three-wire adapter) are no configuration failure.
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    if (bAccepted) return 1;
    Warn(kParametersWarning);
    return 0;
}

// Read expresses the wait itself (poll, at most kReadWaitMs); what the descriptor must give for
// that is never to block.
int CSerialPort::ApplyTimeouts() {
#ifndef _WIN32
    const int fd = m_pImpl->Handle();
    const int nFlags = ::fcntl(fd, F_GETFL);
    if (nFlags < 0) return 0;
    if ((nFlags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, nFlags | O_NONBLOCK) < 0) return 0;
#endif
    return 1;
}

std::span<const std::uint8_t> CSerialPort::ReadWithin(int nFirstWaitMs) {
    std::size_t nCount = TakeBuffered(0);  // what Qt fetched while the event loop ran
    int nWaitMs = nCount > 0 ? 0 : nFirstWaitMs;
    while (IsOpen() && nCount < kMaxRead) {
        const EInput input = m_pImpl->FetchInput(nWaitMs);
        if (input == EInput::kLost) {
            DropLostDevice();
            break;
        }
        const std::size_t nBefore = nCount;
        nCount = TakeBuffered(nCount);
        if (input == EInput::kIdle || nCount == nBefore) break;
        nWaitMs = 0;
    }
    return std::span<const std::uint8_t>(m_rxBuf.data(), std::min(nCount, m_rxBuf.size()));
}

// Appends what Qt has buffered to the nCount bytes already in m_rxBuf; returns the new count.
std::size_t CSerialPort::TakeBuffered(std::size_t nCount) {
    if (!IsOpen() || nCount >= m_rxBuf.size()) return nCount;
    const auto nRoom = static_cast<qint64>(m_rxBuf.size() - nCount);
    const qint64 nGot =
        m_pImpl->m_pPort->read(reinterpret_cast<char*>(m_rxBuf.data() + nCount), nRoom);
    if (nGot <= 0) return nCount;
    return nCount + static_cast<std::size_t>(std::min(nGot, nRoom));
}

void CSerialPort::Write(std::span<const std::uint8_t> bytes) {
    if (!IsOpen() || bytes.empty()) return;
    QSerialPort& port = *m_pImpl->m_pPort;
    port.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    port.flush();  // hands the bytes to the system now, event loop or not
    if (port.bytesToWrite() == 0) return;
    if (m_pImpl->IsGone()) {
        DropLostDevice();
        return;
    }
    // The output queue is full: wait a little for room, then give the bytes up as a failed write
    // rather than let bytes pile up behind a device that does not take them.
    if (!port.waitForBytesWritten(kWriteWaitMs)) port.clear(QSerialPort::Output);
}

void CSerialPort::OnTransferError() {
    if (IsOpen() && m_pImpl->IsGone()) DropLostDevice();
}

void CSerialPort::DropLostDevice() {
    CloseDevice();
    m_nState = kStateNoPort;
    m_strLastError = "Device lost: " + m_strDevice;
}

void CSerialPort::Warn(std::string_view text) const {
    if (m_warn) m_warn(text, kWarningCaption);
}
