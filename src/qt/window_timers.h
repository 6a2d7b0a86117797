// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>
#include <map>

// A window's timers under the program's own ids. Ticks arrive from whichever event loop runs,
// nested modal loops included.
class CWindowTimers : public QObject {
    Q_OBJECT
public:
    using TickHandler = std::function<void(unsigned nId)>;

    CWindowTimers(TickHandler onTick, QObject* pParent);

    // Returns nId, or 0 when no timer could be made (id 0, a period beyond int). Setting an id
    // again restarts it with the new period.
    unsigned Set(unsigned nId, unsigned nPeriodMs);
    void Kill(unsigned nId);

protected:
    void timerEvent(QTimerEvent* pEvent) override;

private:
    TickHandler m_onTick;
    std::map<unsigned, int> m_timers;  // the program's id -> Qt's
};
