#pragma once

#include <string>

// A pseudo-terminal in raw mode: the emulator works the master side, the panel opens the slave
// by its path. The emulator keeps a descriptor of its own on the slave, so the master never
// reads a hang-up when the panel closes the port or opens it again.
class CPtyDevice {
public:
    CPtyDevice() = default;
    CPtyDevice(const CPtyDevice&) = delete;
    CPtyDevice& operator=(const CPtyDevice&) = delete;
    ~CPtyDevice();

    bool Open(std::string& error);
    int MasterFd() const { return m_hMaster; }
    const std::string& SlavePath() const { return m_strSlavePath; }

private:
    void Close();

    int m_hMaster = -1;
    int m_hSlave = -1;
    std::string m_strSlavePath;
};
