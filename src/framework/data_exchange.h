// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

class CDialog;
class IWindow;

// One run of a dialog's data exchange. After the first failure every further step does nothing,
// so the first failure ends the exchange.
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool bSaveAndValidate);

    IWindow& Wnd() const;
    CDialog& Dialog() const { return m_dialog; }
    // The edit box that a following validation failure puts the focus into.
    void PrepareEditCtrl(int nId) { m_nLastControl = nId; }
    // Shows the message, focuses the last edit box with its text selected, and fails the exchange.
    void Fail(const char* message);

    const bool m_bSaveAndValidate;
    bool m_bFailed = false;

private:
    CDialog& m_dialog;
    int m_nLastControl = 0;
};

// Radio group starting at nFirstId <-> index of the selected button, -1 for none.
void DDX_Radio(CDataExchange& dx, int nFirstId, int& value);
void DDX_Text(CDataExchange& dx, int nId, double& value);
void DDX_Text(CDataExchange& dx, int nId, int& value);
// As DDX_Text for a double, but the box also takes SI prefixes and these units ("1k", "10 kHz"),
// with the locale's decimal comma where it has one.
void DDX_SiText(CDataExchange& dx, int nId, double& value, std::span<const std::string_view> units);
void DDV_MinMaxDouble(CDataExchange& dx, double value, double dMin, double dMax);
void DDV_MinMaxInt(CDataExchange& dx, int value, int nMin, int nMax);
