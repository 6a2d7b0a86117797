// SPDX-License-Identifier: MIT
#include "scpi/scpi_status.h"

#include <string>

#include "scpi/scpi_errors.h"

namespace {

// The event bit of an error's class: -100s command, -200s execution, -300s device, -400s query.
std::uint8_t eventOf(int code) {
    // The bounds put -200 with execution errors and -199 with command errors; codes outside the
    // three ranges, positive ones included, count as device errors.
    if (code <= -100 && code > -200) return CScpiStatus::kCommandError;
    if (code <= -200 && code > -300) return CScpiStatus::kExecutionError;
    if (code <= -400 && code > -500) return CScpiStatus::kQueryError;
    return CScpiStatus::kDeviceError;
}

// A detail goes inside a quoted string: printable ASCII only, a quote doubled, cut short.
std::string quotedDetail(std::string_view detail) {
    std::string text;
    // The cut comes before filtering and doubling, so a detail full of quotes can end up longer
    // than kMaxDetail.
    for (const char c : detail.substr(0, CScpiStatus::kMaxDetail)) {
        if (c < ' ' || c > '~') continue;
        text += c;
        if (c == '"') text += c;
    }
    return text;
}

}  // namespace

void CScpiStatus::AddError(int code, std::string_view detail) {
    m_nEvents |= eventOf(code);
    if (m_errors.size() >= kQueueCapacity) {
        // A full queue keeps its oldest errors and gives up the newest entry for the overflow
        // mark. The lost error still leaves its event bit.
        m_errors.back() = {scpi::kQueueOverflow, {}};
        m_nEvents |= eventOf(scpi::kQueueOverflow);
        return;
    }
    m_errors.push_back({code, quotedDetail(detail)});
}

std::string CScpiStatus::NextError() {
    if (m_errors.empty()) return "0,\"No error\"";
    // The entry is taken out before the text is built, so each error is reported once, oldest
    // first.
    const SEntry entry = std::move(m_errors.front());
    m_errors.pop_front();
    std::string text = std::to_string(entry.nCode) + ",\"";
    text += scpi::ErrorText(entry.nCode);
    if (!entry.strDetail.empty()) text += ";" + entry.strDetail;
    return text + "\"";
}

std::uint8_t CScpiStatus::TakeEvents() {
    const std::uint8_t events = m_nEvents;
    m_nEvents = 0;
    return events;
}

std::uint8_t CScpiStatus::StatusByte() const {
    std::uint8_t status = 0;
    if (!m_errors.empty()) status |= kErrorAvailable;
    if ((m_nEvents & m_nEventEnable) != 0) status |= kEventSummary;
    // Comes last, as it sums up the bits set above. Reading the status clears nothing.
    if ((status & m_nServiceEnable) != 0) status |= kMasterSummary;
    return status;
}

// The enable masks survive.
void CScpiStatus::Clear() {
    m_errors.clear();
    m_nEvents = 0;
}
