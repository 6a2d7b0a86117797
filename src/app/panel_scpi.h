// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <string>

class CGeneratorSession;
class CScpiService;
class IProfileStore;

// The panel's SCPI service on its session: always the local socket for this user, named after
// the device, so that kolvane-ctl runs its commands through the panel; TCP too when listen
// ("[HOST:]PORT", from --scpi or [Kolvane] ScpiListen) names an address. The Status group says
// how many clients are connected, and where, as they come and go. What cannot be served is
// said on stderr; the panel runs on without it.
std::unique_ptr<CScpiService> StartPanelScpi(CGeneratorSession& session, IProfileStore& store,
                                             const std::string& listen, const QString& program);
