// SPDX-License-Identifier: MIT
// The poll cycle: once a tick it reads what the generator sent, waits for acknowledgements,
// asks for status records and applies them to the panel.
#include <span>

#include "generator/generator_dlg.h"
#include "port/port.h"
#include "protocol/protocol.h"
#include "res/resource.h"

namespace {
constexpr const char* kGeneratorOn = "ON  ";
constexpr const char* kGeneratorOff = "OFF ";
}  // namespace

void CGeneratorDlg::OnTimer(unsigned) {
    Poll();
    // After the tick's read, so that the acknowledgement of what goes out now is read next tick.
    RunHeldBackSteps();
}

void CGeneratorDlg::Poll() {
    if (!WatchLink()) return;
    if (m_nWaitTicks == 0 && !m_bGeneratorOn) {
        RequestStatus();
        return;
    }
    const std::span<const std::uint8_t> bytes = m_port.Read();
    if (m_nWaitTicks == 0) {
        IdleOnTick(bytes);
        return;
    }
    // Counting down before looking at the bytes lets a wait of ten cover the tenth tick too.
    --m_nWaitTicks;
    if (m_nExpect == EExpect::kExpectRecord) {
        if (!bytes.empty()) CollectRecord(bytes);
        // A generator that no longer answers its keep-alive is off; the off cycle asks on.
        if (m_nWaitTicks == 0 && m_bKeepAliveWait) {
            m_bKeepAliveWait = false;
            ShowGeneratorState(false);
        }
    } else if (m_nExpect == EExpect::kExpectAck) {
        if (!bytes.empty() && protocol::IsAck(bytes.back())) {
            m_nWaitTicks = 0;
            ShowGeneratorState(true);
            if (m_bRefreshAfterAck) RequestStatus();
            m_bRefreshAfterAck = false;
        } else if (m_nWaitTicks == 0) {
            ShowGeneratorState(false);
        }
    }
}

// Idle with the generator on: a slot report, or in time the keep-alive; other input is dropped.
void CGeneratorDlg::IdleOnTick(std::span<const std::uint8_t> bytes) {
    const int nSlot = bytes.empty() ? -1 : protocol::SlotReport(bytes.back());
    if (nSlot >= 0) {
        m_nMemory = nSlot;
        UpdateData(false);
        RequestStatus();
        return;
    }
    if (m_nKeepAliveTicks <= 0 || ++m_nIdleTicks < m_nKeepAliveTicks) return;
    RequestStatus();
    m_bKeepAliveWait = true;
}

void CGeneratorDlg::RequestStatus() {
    m_port.DropPending();  // so the record starts clean
    m_port.Write(std::span(&protocol::kStatusQuery, 1));
    m_nWaitTicks = kWaitTicks;
    m_nExpect = EExpect::kExpectRecord;
    m_nStatusLen = 0;
    m_bKeepAliveWait = false;
    m_nIdleTicks = 0;
}

void CGeneratorDlg::CollectRecord(std::span<const std::uint8_t> bytes) {
    // There is no search for the start byte: input ahead of a record spoils it.
    for (const std::uint8_t byte : bytes) {
        if (m_nStatusLen < 0 || m_nStatusLen >= static_cast<int>(m_recordBuf.size())) return;
        m_recordBuf[static_cast<std::size_t>(m_nStatusLen++)] = byte;
        if (m_nStatusLen == protocol::kRecordLength &&
            protocol::IsValidRecord(std::span(m_recordBuf).first<protocol::kRecordLength>())) {
            ApplyRecord();
        }
        if (m_nStatusLen >= protocol::kRecordLength) return;
    }
}

// A control the user is in the middle of changing keeps what the user has; its member takes the
// generator's value all the same.
void CGeneratorDlg::ApplyRecord() {
    m_nWaitTicks = 0;
    m_bKeepAliveWait = false;
    ShowGeneratorState(true);
    const protocol::SStatusRecord r =
        protocol::DecodeRecord(std::span(m_recordBuf).first<protocol::kRecordLength>());
    m_nWave = r.nWave;
    DecodeFrequency(r.nCode, r.nHigh, r.nMiddle, r.nLow);
    m_nOffsetLevel = r.nOffsetLevel;
    if (!Wnd().IsBeingChanged(res::IDC_OFFSET)) ShowOffset(m_nOffsetLevel);
    m_nAmplitudeLevel = r.nAmplitudeLevel;
    if (!Wnd().IsBeingChanged(res::IDC_AMPLITUDE)) ShowAmplitude(m_nAmplitudeLevel);
    m_nFilter = r.nFilter;
    m_nMemory = r.nMemory;
    Wnd().SetText(res::IDC_UNIT, r.bSerial ? "Bd" : "Hz");
    m_bKeepTypedFrequency = Wnd().IsBeingChanged(res::IDC_FREQUENCY);
    UpdateData(false);
    m_bKeepTypedFrequency = false;
}

void CGeneratorDlg::ShowGeneratorState(bool bOn) {
    m_bGeneratorOn = bOn;
    Wnd().SetText(res::IDC_GENERATOR_STATUS, bOn ? kGeneratorOn : kGeneratorOff);
}

// A port that is not ready is looked for again about once a second, quietly: its reason goes
// to the tooltip, nothing is written to it until it opens.
void CGeneratorDlg::WatchForDevice() {
    // A device that opened but refused its line settings has had its warning; it is not asked
    // again every second.
    m_bDeviceLost = m_port.GetState() == IPort::kStateNoPort;
    m_nReopenCountdown = kReopenTicks;
}

// Returns whether the link can be used this tick. A device that goes away under a ready link
// shows "Not ready!" at once and is looked for again, as one that was not there at the start or
// after Options; when it is back the next tick asks for a status record.
bool CGeneratorDlg::WatchLink() {
    if (m_bReady) {
        if (m_port.GetState() == IPort::kStateReady) return true;
        ShowLinkState();
        WatchForDevice();
        ShowGeneratorState(false);
        return false;
    }
    if (!m_bDeviceLost || --m_nReopenCountdown > 0) return false;
    m_nReopenCountdown = kReopenTicks;
    OpenPort();
    if (m_port.GetState() == IPort::kStateNoPort) {
        Wnd().SetToolTip(res::IDC_PORT_STATUS, m_port.GetLastError());
        return false;
    }
    if (m_port.GetState() != IPort::kStateReady) {
        m_bDeviceLost = false;
        ShowLinkState();
        return false;
    }
    m_bDeviceLost = false;
    m_nWaitTicks = 0;
    m_bGeneratorOn = false;
    ShowLinkState();
    return false;
}
