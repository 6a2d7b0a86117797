// SPDX-License-Identifier: MIT
#pragma once

// Lets an operation that repeats while a key is held or a wheel turns run at most once per poll
// tick. A request in a tick that has had its run is held back for the next tick, which runs it
// once with what the control shows then: the last position always goes out, nothing queues up.
class CTickThrottle {
public:
    // True when the operation may run now; otherwise it is due at the next tick.
    bool Request() {
        if (!m_bRanThisTick) {
            m_bRanThisTick = true;
            return true;
        }
        m_bDue = true;
        return false;
    }
    // Called once a tick: true when a held-back request is to run now.
    bool Tick() {
        const bool bDue = m_bDue;
        m_bDue = false;
        m_bRanThisTick = bDue;
        return bDue;
    }

private:
    bool m_bRanThisTick = false;
    bool m_bDue = false;
};
