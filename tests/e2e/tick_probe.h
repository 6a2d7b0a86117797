// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <string>
#include <vector>

class CQtWindow;

// Counts the poll ticks of a window and notes what the port status and the generator
// indicator showed as each tick began, which is what the ticks before it left there. A label
// may change and change back between two looks of a test; the notes keep every tick's result.
class CTickProbe : public QObject {
    Q_OBJECT
public:
    explicit CTickProbe(CQtWindow& window);

    int Ticks() const { return m_nTicks; }
    // Entry i: the label as tick i + 1 began, i.e. after tick i (entry 0: after start-up).
    const std::vector<std::string>& GeneratorTrace() const { return m_generator; }
    const std::vector<std::string>& PortTrace() const { return m_port; }
    // Lets the event loop run until nCount more ticks have passed.
    bool WaitTicks(int nCount);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CQtWindow& m_window;
    int m_nTicks = 0;
    std::vector<std::string> m_generator;
    std::vector<std::string> m_port;
};

// The first entry at or after nFrom that equals text; -1 when there is none.
int FindInTrace(const std::vector<std::string>& trace, const std::string& text, int nFrom = 0);
