// SPDX-License-Identifier: MIT
#include "fuzz/panel_driver.h"

#include <array>
#include <iterator>

#include "fuzz/fuzz_input.h"
#include "fuzz/panel_invariants.h"
#include "protocol/protocol.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

constexpr int kMaxTicksPerStep = 12;
// Reads near and beyond the link's 950-byte limit.
constexpr std::size_t kBigReadBase = 900;
constexpr std::size_t kBigReadSpread = 150;
constexpr std::size_t kRecordFields = 8;
constexpr std::size_t kMaxTextLength = 32;
// Device gone, open but not configured, ready.
constexpr std::array<IPort::EState, 3> kLinkStates{IPort::kStateNoPort, IPort::kStateNotConfigured,
                                                   IPort::kStateReady};
// Bounds on what the fakes record, so that a long input does not grow memory.
constexpr std::size_t kMaxMessages = 32;
constexpr std::size_t kMaxPendingReads = 4;

}  // namespace

const CPanelDriver::StepHandler CPanelDriver::kSteps[] = {
    &CPanelDriver::OnRead,      &CPanelDriver::OnBigRead, &CPanelDriver::OnRecord,
    &CPanelDriver::OnAck,       &CPanelDriver::OnTicks,   &CPanelDriver::OnWave,
    &CPanelDriver::OnFilter,    &CPanelDriver::OnMemory,  &CPanelDriver::OnSet,
    &CPanelDriver::OnAmplitude, &CPanelDriver::OnOffset,  &CPanelDriver::OnSave,
    &CPanelDriver::OnLink,      &CPanelDriver::OnCaller,
};

CPanelDriver::CPanelDriver(bool bLinkReady)
    : m_dlg(m_port, m_store), m_window(res::GeneratorTemplate()) {
    m_port.m_nDefaultState = bLinkReady ? IPort::kStateReady : IPort::kStateNoPort;
    m_window.Start(m_dlg);
    m_nCaller = m_dlg.Session().AddCaller();
}

const char* CPanelDriver::Step(CFuzzInput& in) {
    const std::size_t nStep = in.Byte() % std::size(kSteps);
    const char* broken = (this->*kSteps[nStep])(in);
    KeepMemoryBounded();
    return broken;
}

// A chunk of any bytes arrives, then a tick.
const char* CPanelDriver::OnRead(CFuzzInput& in) {
    return ReadThenTick(in.Bytes(in.Byte()));
}

const char* CPanelDriver::OnBigRead(CFuzzInput& in) {
    const std::size_t nLength = kBigReadBase + in.Byte() % kBigReadSpread;
    Bytes chunk(nLength, in.Byte());
    chunk.back() = in.Byte();
    return ReadThenTick(chunk);
}

// A well-formed status record with any fields, in two reads split anywhere.
const char* CPanelDriver::OnRecord(CFuzzInput& in) {
    Bytes record{protocol::kRecordStart};
    const Bytes fields = in.Bytes(kRecordFields);
    record.insert(record.end(), fields.begin(), fields.end());
    record.resize(1 + kRecordFields);
    record.push_back(protocol::kRecordLf);
    record.push_back(protocol::kAck);
    const auto split = static_cast<std::ptrdiff_t>(in.Byte() % (record.size() + 1));
    if (const char* broken = ReadThenTick(Bytes(record.begin(), record.begin() + split))) {
        return broken;
    }
    return ReadThenTick(Bytes(record.begin() + split, record.end()));
}

const char* CPanelDriver::OnAck(CFuzzInput&) {
    return ReadThenTick(Bytes{protocol::kAck});
}

const char* CPanelDriver::OnTicks(CFuzzInput& in) {
    return Tick(1 + in.Byte() % kMaxTicksPerStep);
}

const char* CPanelDriver::OnWave(CFuzzInput& in) {
    return ClickRadio(res::IDC_WAVE_FIRST + in.Byte() % protocol::kWaveCount, true);
}

const char* CPanelDriver::OnFilter(CFuzzInput& in) {
    return ClickRadio(res::IDC_FILTER_FIRST + in.Byte() % protocol::kFilterCount, false);
}

const char* CPanelDriver::OnMemory(CFuzzInput& in) {
    return ClickRadio(res::IDC_MEMORY_FIRST + in.Byte() % protocol::kSlotCount, false);
}

// Any text typed into the frequency box, then Set.
const char* CPanelDriver::OnSet(CFuzzInput& in) {
    m_window.Type(res::IDC_FREQUENCY, in.Text(in.Byte() % kMaxTextLength));
    return Operate([&] { m_window.Click(res::IDC_SET); }, true);
}

const char* CPanelDriver::OnAmplitude(CFuzzInput& in) {
    return ReleaseSlider(res::IDC_AMPLITUDE, in.Int32());
}

const char* CPanelDriver::OnOffset(CFuzzInput& in) {
    return ReleaseSlider(res::IDC_OFFSET, in.Int32());
}

const char* CPanelDriver::OnSave(CFuzzInput&) {
    return Operate([&] { m_window.Click(res::IDC_SAVE); }, false);
}

const char* CPanelDriver::OnLink(CFuzzInput& in) {
    // Both the present state and what the next reopen finds.
    const IPort::EState nState = kLinkStates[in.Byte() % kLinkStates.size()];
    m_port.m_nDefaultState = nState;
    m_port.m_nState = nState;
    return BrokenPanelInvariant(m_dlg, false);
}

// Another front end asks for something between the panel's steps, a value out of range now and
// then; it waits its turn and never cuts into the panel's command.
const char* CPanelDriver::OnCaller(CFuzzInput& in) {
    CGeneratorSession& session = m_dlg.Session();
    const int nValue = in.Byte();
    constexpr int kOperations = 4;
    switch (in.Byte() % kOperations) {
        case 0:
            session.SetFilter(nValue % (protocol::kFilterCount + 1), m_nCaller);
            break;
        case 1:
            session.SetAmplitude(static_cast<std::uint8_t>(nValue), m_nCaller);
            break;
        case 2:
            session.SelectMemory(nValue % (protocol::kSlotCount + 1), m_nCaller);
            break;
        default:
            session.RequestStatus(m_nCaller);
            break;
    }
    return BrokenPanelInvariant(m_dlg, false);
}

const char* CPanelDriver::ReadThenTick(const Bytes& chunk) {
    m_port.Queue(chunk);
    return Tick(1);
}

const char* CPanelDriver::Tick(int nTicks) {
    for (int i = 0; i < nTicks; ++i) {
        m_window.Tick();
        if (const char* broken = BrokenPanelInvariant(m_dlg, false)) return broken;
    }
    return nullptr;
}

const char* CPanelDriver::Operate(const std::function<void()>& operation, bool bSendsFrequency) {
    m_port.TakeWritten();
    operation();
    // Only a frequency command that went out promises a finite value; a refused text sends
    // nothing and keeps whatever the box held.
    const bool bSent = bSendsFrequency && !m_port.m_written.empty();
    return BrokenPanelInvariant(m_dlg, bSent);
}

const char* CPanelDriver::ClickRadio(int nId, bool bSendsFrequency) {
    return Operate([&] { m_window.ClickRadio(nId); }, bSendsFrequency);
}

const char* CPanelDriver::ReleaseSlider(int nId, int nPos) {
    return Operate([&] { m_window.ReleaseSlider(nId, nPos); }, false);
}

void CPanelDriver::KeepMemoryBounded() {
    m_port.TakeWritten();
    m_port.m_opens.clear();
    if (m_port.m_reads.size() > kMaxPendingReads) m_port.m_reads.clear();
    if (m_window.m_messages.size() > kMaxMessages) m_window.m_messages.clear();
}
