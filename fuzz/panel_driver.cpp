#include "panel_driver.h"

#include "fuzz_input.h"
#include "panel_invariants.h"
#include "protocol.h"
#include "resource.h"
#include "templates.h"

namespace {

// What one step of the input does; the first byte of a step picks it.
enum EStep : std::uint8_t {
    kStepRead,       // a chunk of any bytes arrives, then a tick
    kStepBigRead,    // a read near and beyond the link's 950-byte limit, then a tick
    kStepRecord,     // a well-formed status record with any fields, split in two reads
    kStepAck,        // the acknowledgement byte, then a tick
    kStepTick,       // 1..kMaxTicksPerStep ticks with nothing arriving
    kStepWave,       // a waveform radio
    kStepFilter,     // a filter radio
    kStepMemory,     // a memory radio
    kStepSet,        // a text typed into the frequency box, then Set
    kStepAmplitude,  // the amplitude slider released at any position
    kStepOffset,     // the offset slider released at any position
    kStepSave,       // Save
    kStepLink,       // the link's state changes (device gone, not configured, ready)
    kStepCount
};

constexpr int kMaxTicksPerStep = 12;
constexpr std::size_t kBigReadBase = 900;
constexpr std::size_t kBigReadSpread = 150;
constexpr std::size_t kRecordFields = 8;
constexpr std::size_t kMaxTextLength = 32;
constexpr int kLinkStates = 3;
// Bounds on what the fakes record, so that a long input does not grow memory.
constexpr std::size_t kMaxMessages = 32;
constexpr std::size_t kMaxPendingReads = 4;

}  // namespace

CPanelDriver::CPanelDriver(bool bLinkReady)
    : m_dlg(m_port, m_store), m_window(res::GeneratorTemplate()) {
    m_port.m_nDefaultState = bLinkReady ? IPort::kStateReady : IPort::kStateNoPort;
    m_window.Start(m_dlg);
}

const char* CPanelDriver::Step(CFuzzInput& in) {
    const char* broken = Perform(static_cast<std::uint8_t>(in.Byte() % kStepCount), in);
    KeepMemoryBounded();
    return broken;
}

const char* CPanelDriver::Perform(std::uint8_t nStep, CFuzzInput& in) {
    switch (nStep) {
        case kStepRead: return ReadThenTick(in.Bytes(in.Byte()));
        case kStepBigRead: return BigReadThenTick(in);
        case kStepRecord: return RecordThenTick(in);
        case kStepAck: return ReadThenTick(Bytes{protocol::kAck});
        case kStepTick: return Tick(1 + in.Byte() % kMaxTicksPerStep);
        case kStepWave:
            return ClickRadio(res::IDC_WAVE_FIRST + in.Byte() % protocol::kWaveCount, true);
        case kStepFilter:
            return ClickRadio(res::IDC_FILTER_FIRST + in.Byte() % protocol::kFilterCount, false);
        case kStepMemory:
            return ClickRadio(res::IDC_MEMORY_FIRST + in.Byte() % protocol::kSlotCount, false);
        case kStepSet: return TypeAndSet(in);
        case kStepAmplitude: return ReleaseSlider(res::IDC_AMPLITUDE, in.Int32());
        case kStepOffset: return ReleaseSlider(res::IDC_OFFSET, in.Int32());
        case kStepSave: return Operate([&] { m_window.Click(res::IDC_SAVE); }, false);
        case kStepLink: return SetLinkState(in.Byte() % kLinkStates);
        default: return nullptr;
    }
}

const char* CPanelDriver::ReadThenTick(const Bytes& chunk) {
    m_port.Queue(chunk);
    return Tick(1);
}

const char* CPanelDriver::BigReadThenTick(CFuzzInput& in) {
    const std::size_t nLength = kBigReadBase + in.Byte() % kBigReadSpread;
    Bytes chunk(nLength, in.Byte());
    chunk.back() = in.Byte();
    return ReadThenTick(chunk);
}

const char* CPanelDriver::RecordThenTick(CFuzzInput& in) {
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

const char* CPanelDriver::TypeAndSet(CFuzzInput& in) {
    m_window.Type(res::IDC_FREQUENCY, in.Text(in.Byte() % kMaxTextLength));
    return Operate([&] { m_window.Click(res::IDC_SET); }, true);
}

const char* CPanelDriver::SetLinkState(int nState) {
    // Both the present state and what the next reopen finds.
    m_port.m_nDefaultState = nState;
    m_port.m_nState = nState;
    return BrokenPanelInvariant(m_dlg, false);
}

void CPanelDriver::KeepMemoryBounded() {
    m_port.TakeWritten();
    m_port.m_opens.clear();
    if (m_port.m_reads.size() > kMaxPendingReads) m_port.m_reads.clear();
    if (m_window.m_messages.size() > kMaxMessages) m_window.m_messages.clear();
}
