// SPDX-License-Identifier: MIT
#include "tests/soak/soak_bench.h"

#include <array>
#include <optional>
#include <span>
#include <string>

#include "framework/number_text.h"
#include "protocol/protocol.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

// One operation every five seconds on average.
constexpr int kOperationOdds = 50;
enum EOperation {
    kOpWave,
    kOpFilter,
    kOpMemory,
    kOpSet,
    kOpOddSet,
    kOpAmplitude,
    kOpOffset,
    kOpSave,
    kOpFrontPanelSlot,
    kOpCount
};
// Typed values: the box's whole range, and for the serial waves rates a little beyond their
// limits on both sides, so that the clamps are used.
constexpr double kLowestTyped = 0.2, kHighestTyped = 150000.0;
constexpr double kLowestTypedRate = 10.0, kHighestTypedRate = 130000.0;
constexpr std::array<const char*, 7> kOddTexts{"", "abc", "0.1", "200000", "1e999", "-5", "nan"};
constexpr int kSliderPositions = 256;
// The user draws from a stream of their own, apart from the faults' stream of the same seed.
constexpr std::uint64_t kUserStream = 0x9E3779B97F4A7C15;

}  // namespace

CSoakBench::CSoakBench(std::uint64_t nSeed)
    : m_faults(nSeed),
      m_random(nSeed ^ kUserStream),
      m_port(m_model, m_scheduler),
      m_dlg(m_port, m_store),
      m_window(res::GeneratorTemplate()) {
    m_model.SetCommandObserver([this](std::span<const std::uint8_t> command) {
        if (!command.empty() && command.front() == protocol::kStatusQuery) ++m_nStatusQueries;
    });
    m_faults.Step(m_nNowMs);
    m_window.Start(m_dlg);
}

void CSoakBench::Tick() {
    m_nNowMs += kTickMs;
    if (m_bFaultsOn && m_faults.Step(m_nNowMs)) {
        const SFaultOptions& faults = m_faults.Faults();
        m_scheduler.SetFaults(faults);
        m_model.SetAckPolicy(faults.bAckPerOperation ? EAckPolicy::kPerOperation
                                                     : EAckPolicy::kPerCommand);
    }
    m_port.SetNow(m_nNowMs);
    const bool bWasOn = m_dlg.Session().State().bGeneratorOn;
    m_window.Tick();
    if (bWasOn && !m_dlg.Session().State().bGeneratorOn) ++m_nLosses;
    if (!bWasOn && m_dlg.Session().State().bGeneratorOn) ++m_nRecoveries;
}

bool CSoakBench::MaybeOperate() {
    if (Draw(kOperationOdds) != 0) return false;
    const int nKind = Draw(kOpCount);
    const int nWritesBefore = m_port.Writes();
    Operate(nKind);
    // The message boxes of refused texts are only recorded; keep the record short.
    m_window.m_messages.clear();
    const bool bSendsFrequency = nKind == kOpWave || nKind == kOpSet || nKind == kOpOddSet;
    return bSendsFrequency && m_port.Writes() != nWritesBefore;
}

void CSoakBench::Operate(int nKind) {
    switch (nKind) {
        case kOpWave:
            m_window.ClickRadio(res::IDC_WAVE_FIRST + Draw(protocol::kWaveCount));
            break;
        case kOpFilter:
            m_window.ClickRadio(res::IDC_FILTER_FIRST + Draw(protocol::kFilterCount));
            break;
        case kOpMemory:
            m_window.ClickRadio(res::IDC_MEMORY_FIRST + Draw(protocol::kSlotCount));
            break;
        case kOpSet:
            TypeAndSet(true);
            break;
        case kOpOddSet:
            TypeAndSet(false);
            break;
        case kOpAmplitude:
            m_window.ReleaseSlider(res::IDC_AMPLITUDE, Draw(kSliderPositions));
            break;
        case kOpOffset:
            m_window.ReleaseSlider(res::IDC_OFFSET, Draw(kSliderPositions));
            break;
        case kOpSave:
            m_window.Click(res::IDC_SAVE);
            break;
        default:
            PressSlot(Draw(protocol::kSlotCount));
            break;
    }
}

void CSoakBench::TypeAndSet(bool bSensible) {
    std::string text;
    if (bSensible) {
        const bool bSerial = m_dlg.Session().State().nWave >= protocol::kFirstSerialWave;
        text = FormatDouble(DrawBetween(bSerial ? kLowestTypedRate : kLowestTyped,
                                        bSerial ? kHighestTypedRate : kHighestTyped));
    } else {
        text = kOddTexts[static_cast<std::size_t>(Draw(static_cast<int>(kOddTexts.size())))];
    }
    m_window.Type(res::IDC_FREQUENCY, text);
    m_window.Click(res::IDC_SET);
}

void CSoakBench::StopFaults() {
    m_bFaultsOn = false;
    m_scheduler.SetFaults(SFaultOptions{});
    m_model.SetAckPolicy(EAckPolicy::kPerCommand);
}

bool CSoakBench::LineQuiet() const {
    return m_scheduler.PendingBytes() == 0 && m_port.Unread() == 0;
}

void CSoakBench::PressCurrentSlot() {
    PressSlot(m_model.CurrentSlot());
}

void CSoakBench::PressSlot(int nSlot) {
    // The generator reports the slot unasked, through the same faulty line as every reply.
    const std::optional<std::uint8_t> report = m_model.PressSlot(nSlot);
    if (report) m_scheduler.Submit(std::span(&*report, 1), false, m_nNowMs);
}

int CSoakBench::Draw(int nCount) {
    return static_cast<int>(m_random() % static_cast<std::uint64_t>(nCount));
}

double CSoakBench::DrawBetween(double dLow, double dHigh) {
    // The top 53 bits as a fraction: the same value from the same seed with any library.
    constexpr int kUnusedBits = 11;
    constexpr double kTwoPow53 = 9007199254740992.0;
    const double fraction = static_cast<double>(m_random() >> kUnusedBits) / kTwoPow53;
    return dLow + (dHigh - dLow) * fraction;
}
