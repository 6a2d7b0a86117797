// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "pty/pseudo_terminal.h"
#include "tests/support/fake_store.h"

class CGeneratorDlg;
class CPaintWatch;
class CQtWindow;
class CSerialPort;
struct SOperation;

// The panel as the program wires it (the real link, the real window), on a pseudo-terminal
// whose other end this object plays: it reads the commands and sends the acknowledgements.
class CLatencyRun {
public:
    explicit CLatencyRun(unsigned nSeed);
    ~CLatencyRun();
    CLatencyRun(const CLatencyRun&) = delete;
    CLatencyRun& operator=(const CLatencyRun&) = delete;

    // Opens the terminal, shows the window on it and checks that the link is ready.
    bool Start(std::string& error);
    CQtWindow& Window() { return *m_pWindow; }

    // Ms from the start of the action to its last byte readable at the generator's end, measured
    // once the action has returned; nBytes is what arrived. -1 when nothing came. bClick: with
    // the mouse; otherwise the operation is called through the event table.
    double TimeOperation(const SOperation& op, int nUse, bool bClick, int& nBytes);
    // After an action: lets a random part of a tick pass, sends the acknowledgement and returns
    // the ms until the indicator is repainted with "ON  "; -1 when it is not.
    double TimeAck();
    // Lets the acknowledgement wait of the last action run out, until "OFF " shows.
    bool WaitGeneratorOff();
    // Runs the event loop for nMs.
    static void RunFor(int nMs);

private:
    int CollectCommand(std::int64_t& nLastNs) const;

    CPseudoTerminal m_peer;
    CFakeStore m_store;
    std::unique_ptr<CSerialPort> m_pPort;
    std::unique_ptr<CGeneratorDlg> m_pDlg;
    std::unique_ptr<CQtWindow> m_pWindow;
    std::unique_ptr<CPaintWatch> m_pWatch;
    std::mt19937 m_random;
};
