#pragma once

// A pseudo-terminal for the link tests: the test holds the master (the generator's end) and
// keeps a slave descriptor of its own, to see the slave's input queue and to hang the line up.

#include <string>
#include <vector>

class CPtyPair {
public:
    CPtyPair();
    ~CPtyPair();
    CPtyPair(const CPtyPair&) = delete;
    CPtyPair& operator=(const CPtyPair&) = delete;

    bool IsOpen() const { return m_hMaster >= 0 && m_hSlave >= 0; }
    const std::string& SlavePath() const { return m_strSlavePath; }
    int Master() const { return m_hMaster; }
    int Slave() const { return m_hSlave; }

    bool WriteMaster(const std::vector<unsigned char>& bytes);
    // Reads from the master until nCount bytes came or nothing came for nQuietMs.
    std::vector<unsigned char> ReadMaster(std::size_t nCount, int nQuietMs);
    // True once the slave's input queue holds at least nCount bytes (gives up after a second).
    bool WaitForSlaveInput(int nCount) const;
    int SlaveInputCount() const;
    void CloseMaster();

private:
    int m_hMaster = -1;
    int m_hSlave = -1;
    std::string m_strSlavePath;
};
