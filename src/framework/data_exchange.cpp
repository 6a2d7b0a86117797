// SPDX-License-Identifier: MIT
#include "framework/data_exchange.h"

#include <array>
#include <string>

#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "framework/number_text.h"
#include "framework/si_value.h"

namespace {

// Copies values between a dialog's controls and variables, in the direction m_bSaveAndValidate
// gives, and checks ranges when saving. A dialog calls these functions in turn on one
// CDataExchange, and the first Fail turns the later calls into no-ops. A range check has no
// control id of its own: it must follow the DDX text call for its box directly, as Fail focuses
// the box prepared last.
constexpr std::size_t kMaxGroupSize = 32;
constexpr const char* kNotANumber = "Please enter a number.";
constexpr const char* kNotAnInteger = "Please enter an integer.";

bool skip(const CDataExchange& dx) {
    return dx.m_bFailed;
}

}  // namespace

CDataExchange::CDataExchange(CDialog& dialog, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_dialog(dialog) {}

IWindow& CDataExchange::Wnd() const {
    // Needs an attached window; CDialog::UpdateData checks that before it creates the exchange.
    return *m_dialog.GetWindow();
}

void CDataExchange::Fail(const char* message) {
    m_dialog.MessageBox(message);
    // 0 means that no edit box was prepared, so the focus is left alone.
    if (m_nLastControl != 0) Wnd().FocusAndSelect(m_nLastControl);
    m_bFailed = true;
}

void DDX_Radio(CDataExchange& dx, int nFirstId, int& value) {
    if (skip(dx)) return;
    std::array<int, kMaxGroupSize> ids{};
    // Buttons past kMaxGroupSize are neither read nor set.
    const int nCount = RadioGroupIds(dx.Dialog().GetTemplate(), nFirstId, ids);
    if (dx.m_bSaveAndValidate) {
        value = -1;
        for (int i = 0; i < nCount; ++i) {
            if (dx.Wnd().GetCheck(ids[static_cast<std::size_t>(i)])) {
                value = i;
                break;
            }
        }
        return;
    }
    // Sets each button found, so a value of -1 clears the group.
    for (int i = 0; i < nCount; ++i)
        dx.Wnd().SetCheck(ids[static_cast<std::size_t>(i)], i == value);
}

void DDX_Text(CDataExchange& dx, int nId, double& value) {
    if (skip(dx)) return;
    dx.PrepareEditCtrl(nId);
    if (!dx.m_bSaveAndValidate) {
        dx.Wnd().SetText(nId, FormatDouble(value));
        return;
    }
    if (!ParseDouble(dx.Wnd().GetText(nId), value)) dx.Fail(kNotANumber);
}

void DDX_SiText(CDataExchange& dx, int nId, double& value,
                std::span<const std::string_view> units) {
    if (skip(dx)) return;
    dx.PrepareEditCtrl(nId);
    if (!dx.m_bSaveAndValidate) {
        dx.Wnd().SetText(nId, FormatDouble(value));
        return;
    }
    // The units serve only the reading; the branch above writes the bare number.
    if (!ParseSiValue(dx.Wnd().GetText(nId), units, LocaleDecimalPoint(), value)) {
        dx.Fail(kNotANumber);
    }
}

void DDX_Text(CDataExchange& dx, int nId, int& value) {
    if (skip(dx)) return;
    dx.PrepareEditCtrl(nId);
    if (!dx.m_bSaveAndValidate) {
        dx.Wnd().SetText(nId, FormatInt(value));
        return;
    }
    if (!ParseInt(dx.Wnd().GetText(nId), value)) dx.Fail(kNotAnInteger);
}

void DDV_MinMaxDouble(CDataExchange& dx, double value, double dMin, double dMax) {
    // When loading, a value out of range is displayed without complaint.
    if (skip(dx) || !dx.m_bSaveAndValidate) return;
    // Both bounds are allowed. NaN fails both comparisons and is therefore refused.
    if (value >= dMin && value <= dMax) return;
    const std::string message =
        "Please enter a number between " + FormatDouble(dMin) + " and " + FormatDouble(dMax) + ".";
    dx.Fail(message.c_str());
}

void DDV_MinMaxInt(CDataExchange& dx, int value, int nMin, int nMax) {
    if (skip(dx) || !dx.m_bSaveAndValidate) return;
    if (value >= nMin && value <= nMax) return;
    const std::string message =
        "Please enter an integer between " + FormatInt(nMin) + " and " + FormatInt(nMax) + ".";
    dx.Fail(message.c_str());
}
