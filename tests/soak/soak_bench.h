// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>

#include "generator/generator_dlg.h"
#include "sim/generator_model.h"
#include "sim/random_faults.h"
#include "sim/reply_scheduler.h"
#include "tests/soak/sim_port.h"
#include "tests/support/fake_store.h"
#include "tests/support/fake_window.h"

// The panel against the emulator on simulated time, with seeded random faults on the line and a
// user who now and then operates the panel or the generator's front panel. Deterministic: the
// same seed gives the same day.
class CSoakBench {
public:
    static constexpr std::int64_t kTickMs = CGeneratorDlg::kPollPeriodMs;

    explicit CSoakBench(std::uint64_t nSeed);
    CSoakBench(const CSoakBench&) = delete;
    CSoakBench& operator=(const CSoakBench&) = delete;

    // One poll period: the clock moves on, the faults may change, the panel's timer ticks.
    void Tick();
    // Now and then one operation drawn from the seed. Returns whether it sent a frequency
    // command (Set or a wave select).
    bool MaybeOperate();
    // From now on every reply goes out whole, on time and in the per-command way; what the
    // faults already hold back still arrives as they made it.
    void StopFaults();
    // Nothing waits on the line any more: neither in the fault layer nor unread at the port.
    bool LineQuiet() const;
    // The generator's front-panel slot button, pressed for the slot it is on.
    void PressCurrentSlot();

    const CGeneratorDlg& Dlg() const { return m_dlg; }
    const CFakeWindow& Window() const { return m_window; }
    const CGeneratorModel& Model() const { return m_model; }
    int StatusQueries() const { return m_nStatusQueries; }
    // How often the indicator went from answering to not answering, and back.
    int Losses() const { return m_nLosses; }
    int Recoveries() const { return m_nRecoveries; }

private:
    void Operate(int nKind);
    void TypeAndSet(bool bSensible);
    void PressSlot(int nSlot);
    int Draw(int nCount);
    double DrawBetween(double dLow, double dHigh);

    CGeneratorModel m_model;
    CReplyScheduler m_scheduler;
    CRandomFaults m_faults;
    std::mt19937_64 m_random;
    CSimPort m_port;
    CFakeStore m_store;
    CGeneratorDlg m_dlg;
    CFakeWindow m_window;
    std::int64_t m_nNowMs = 0;
    bool m_bFaultsOn = true;
    int m_nStatusQueries = 0;
    int m_nLosses = 0;
    int m_nRecoveries = 0;
};
