#include "sim/pty_device.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kPathSize = 256;

// The line settings the generator runs with; the panel sets its own when it opens the port.
bool makeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return false;
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&settings, B19200);
    cfsetospeed(&settings, B19200);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

bool addFlags(int fd, int statusFlags) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | statusFlags) != 0) return false;
    return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

CPtyDevice::~CPtyDevice() {
    Close();
}

bool CPtyDevice::Open(std::string& error) {
    Close();
    // No name buffer for openpty: it does not know the buffer's size. ttyname_r does.
    if (openpty(&m_hMaster, &m_hSlave, nullptr, nullptr, nullptr) != 0) {
        error = systemError("openpty");
        return false;
    }
    std::array<char, kPathSize> path{};
    if (ttyname_r(m_hSlave, path.data(), path.size()) != 0) {
        error = systemError("ttyname_r");
        Close();
        return false;
    }
    path.back() = '\0';
    m_strSlavePath = path.data();
    // The master's settings are mostly ignored by the kernel; raw on both ends does no harm.
    const bool bSlaveRaw = makeRaw(m_hSlave);
    makeRaw(m_hMaster);
    if (!bSlaveRaw || !addFlags(m_hMaster, O_NONBLOCK) || !addFlags(m_hSlave, 0)) {
        error = systemError("terminal settings");
        Close();
        return false;
    }
    return true;
}

void CPtyDevice::Close() {
    if (m_hMaster >= 0) close(m_hMaster);
    if (m_hSlave >= 0) close(m_hSlave);
    m_hMaster = -1;
    m_hSlave = -1;
    m_strSlavePath.clear();
}
