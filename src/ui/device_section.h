// SPDX-License-Identifier: MIT
#pragma once

// The serial devices in the Options dialog: the line naming the device of the port number and
// whether it is there, the device list with Refresh, the diagnosis line, and "Find generator".

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "framework/event_table.h"

class IDeviceCatalog;
class IProbePorts;
class IProfileStore;
class ISystemProbe;
class IWindow;
class CDeviceList;
class CGeneratorSearch;

// What the device section reaches the system and the settings through.
struct SSetupServices {
    IProfileStore* pStore = nullptr;
    IDeviceCatalog* pCatalog = nullptr;
    ISystemProbe* pProbe = nullptr;
    IProbePorts* pProbePorts = nullptr;
    std::function<long long()> clock;  // milliseconds, for the search's waits

    bool IsComplete() const { return pStore && pCatalog && pProbe && pProbePorts && clock; }
};

class CDeviceSection {
public:
    static constexpr unsigned kSearchTimerId = 2;
    static constexpr unsigned kSearchTickMs = 10;

    // nLinkPort: the port the panel has open and ready (0 for none), asked through the panel
    // by the search; generatorAnswers tells whether the panel hears the generator on it.
    CDeviceSection(const SSetupServices& services, IWindow& wnd, int nLinkPort,
                   std::function<bool()> generatorAnswers, std::string linkReason);
    ~CDeviceSection();

    void Start();
    // True when the event was one of the section's.
    bool OnEvent(const SEvent& e);
    // A device path typed into the list and not chosen yet is taken on OK.
    void TakeTypedDevice();
    void Stop();

private:
    static std::span<const SEventEntry<CDeviceSection>> EventTable();
    void OnPortTyped();
    void OnRefresh();
    void ShowPort();
    void FillList();
    void SelectFieldEntry();
    void OnChosen();
    void OnFind();
    void OnSearchTick();
    void SetPortField(int nPort);
    int FieldPort() const;

    SSetupServices m_services;
    IWindow& m_wnd;
    int m_nLinkPort;
    std::function<bool()> m_generatorAnswers;
    std::string m_strLinkReason;
    std::unique_ptr<CDeviceList> m_pList;
    std::unique_ptr<CGeneratorSearch> m_pSearch;
    std::string m_strTaken;  // the list's text when a device was last taken from it
};
