// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>

class CGeneratorDlg;
class CScpiService;
class IProfileStore;
struct SListenAddress;

// The panel's SCPI service on its dialog's session: always the local socket for this user,
// named after the device the panel has open (and renamed when Options opens another), so that
// kolvane-ctl runs its commands through the panel; TCP too when listen ("[HOST:]PORT", from
// --scpi or [Kolvane] ScpiListen) names an address. The Status group says how many clients are
// connected, and where, as they come and go. What cannot be served is said on stderr; the panel
// runs on without it.
class CPanelScpi {
public:
    CPanelScpi(CGeneratorDlg& dlg, IProfileStore& store, const std::string& listen,
               const QString& program);
    ~CPanelScpi();
    CPanelScpi(const CPanelScpi&) = delete;
    CPanelScpi& operator=(const CPanelScpi&) = delete;

private:
    void FollowPort(int nPort);
    void StartListening(const std::optional<SListenAddress>& tcp);

    CGeneratorDlg& m_dlg;
    IProfileStore& m_store;
    QString m_strProgram;
    std::unique_ptr<CScpiService> m_pService;
    int m_nSocketPort = 0;  // the port whose device names the local socket
    int m_nWantedPort = 0;  // the port to name it after once listening starts
    bool m_bListening = false;
};
