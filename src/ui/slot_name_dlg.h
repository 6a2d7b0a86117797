// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "framework/dialog.h"

// Template 105: the name of the memory slot that Save stores into, its present name offered and
// selected, so that Enter keeps it and typing replaces it. An empty name takes the name away.
class CSlotNameDlg : public CDialog {
public:
    CSlotNameDlg(int nSlot, std::string name);
    bool OnInitDialog() override;
    void OnOK() override;
    const std::string& Name() const { return m_strName; }

private:
    int m_nSlot;
    std::string m_strName;
};
