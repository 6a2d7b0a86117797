// SPDX-License-Identifier: MIT
#include "ui/device_section.h"

#include <array>

#include "devices/device_list.h"
#include "devices/diagnosis.h"
#include "devices/generator_search.h"
#include "framework/number_text.h"
#include "framework/window.h"
#include "res/resource.h"

namespace {
// Keeps the port number field, the device list and the diagnosis line of a dialog in step. The
// number in the field leads: ShowPort derives the device and diagnosis from it, and
// SelectFieldEntry the chosen list entry. A device chosen, typed or found by the search is first
// turned into a port number, which SetPortField puts into the field. The search advances one Step
// per timer tick until OnSearchTick winds it up. m_strTaken holds the list text already dealt
// with, which tells a newly typed path from an old one.
constexpr const char* kFindText = "Find generator";
constexpr const char* kCancelText = "Cancel search";
}  // namespace

CDeviceSection::CDeviceSection(const SSetupServices& services, IWindow& wnd, int nLinkPort,
                               std::function<bool()> generatorAnswers, std::string linkReason)
    : m_services(services),
      m_wnd(wnd),
      m_nLinkPort(nLinkPort),
      m_generatorAnswers(std::move(generatorAnswers)),
      m_strLinkReason(std::move(linkReason)),
      m_pList(
          std::make_unique<CDeviceList>(*services.pStore, *services.pCatalog, *services.pProbe)) {}

CDeviceSection::~CDeviceSection() = default;

void CDeviceSection::Start() {
    // The list is refreshed first, since the diagnosis in ShowPort goes by the devices it lists as
    // present.
    FillList();
    ShowPort();
}

std::span<const SEventEntry<CDeviceSection>> CDeviceSection::EventTable() {
    using S = CDeviceSection;
    static const std::array<SEventEntry<S>, 5> kEvents{{
        {EEvent::kChanged, res::IDC_SETUP_PORT, &S::OnPortTyped},
        {EEvent::kSelChanged, res::IDC_SETUP_DEVICE, &S::OnChosen},
        {EEvent::kClicked, res::IDC_SETUP_REFRESH, &S::OnRefresh},
        {EEvent::kClicked, res::IDC_SETUP_FIND, &S::OnFind},
        {EEvent::kTimer, 0, &S::OnSearchTick},
    }};
    return kEvents;
}

bool CDeviceSection::OnEvent(const SEvent& e) {
    // Only the search's own timer: the dialog's other timers are not the section's.
    if (e.event == EEvent::kTimer && e.nParam != kSearchTimerId) return false;
    return DispatchEvent(*this, EventTable(), e);
}

void CDeviceSection::OnPortTyped() {
    ShowPort();
    SelectFieldEntry();
}

void CDeviceSection::OnRefresh() {
    FillList();
    ShowPort();
}

int CDeviceSection::FieldPort() const {
    int nPort = 0;
    return ParseInt(m_wnd.GetText(res::IDC_SETUP_PORT), nPort) ? nPort : 0;
}

void CDeviceSection::SetPortField(int nPort) {
    // A device that got no port arrives as 0, and the field then keeps its number.
    if (nPort <= 0) return;
    m_wnd.SetText(res::IDC_SETUP_PORT, FormatInt(nPort));
    ShowPort();
    SelectFieldEntry();
}

// The device of the number in the field and what speaks against it, as it is typed.
void CDeviceSection::ShowPort() {
    const int nPort = FieldPort();
    const std::string device = m_pList->PortDevice(nPort);
    m_wnd.SetText(res::IDC_SETUP_PORT_DEVICE, m_pList->PortLine(nPort));
    std::string diagnosis;
    if (!device.empty()) {
        // The devices the list shows as present, so that the line and the list agree.
        diagnosis = DiagnoseDevice(device, EOpenFailure::kNotTried, *m_services.pProbe,
                                   m_pList->ListedPresent());
        // The panel's own port: what the open itself said tells more than a look can.
        if (diagnosis.empty() && nPort == m_nLinkPort) diagnosis = m_strLinkReason;
    }
    // Written even when empty, so the last number's diagnosis does not stay behind.
    m_wnd.SetText(res::IDC_SETUP_DIAGNOSIS, diagnosis);
    m_wnd.SetToolTip(res::IDC_SETUP_DIAGNOSIS, diagnosis);
}

void CDeviceSection::FillList() {
    m_pList->Refresh();
    std::vector<std::string> texts;
    // One text per entry, in the same order: SelectFieldEntry uses an index into Entries as the
    // combo index, and OnChosen hands the combo index to Choose.
    for (const SDeviceEntry& entry : m_pList->Entries()) {
        texts.push_back(CDeviceList::EntryText(entry));
    }
    m_wnd.SetComboItems(res::IDC_SETUP_DEVICE, texts);
    SelectFieldEntry();
}

// The entry of the number in the field stands chosen, so a key moves on from there and the list
// never shows another number's device.
void CDeviceSection::SelectFieldEntry() {
    const std::vector<SDeviceEntry>& entries = m_pList->Entries();
    const int nPort = FieldPort();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // An empty field gives 0; without the first test it would match an entry whose nPort is 0.
        if (nPort <= 0 || entries[i].nPort != nPort) continue;
        m_wnd.SetComboSelection(res::IDC_SETUP_DEVICE, static_cast<int>(i));
        m_strTaken = m_wnd.GetText(res::IDC_SETUP_DEVICE);
        return;
    }
    // No entry has the number: the list shows none rather than another number's device. A path
    // the user typed stays, to be taken on OK.
    const bool bShowsEntry = m_wnd.GetComboSelection(res::IDC_SETUP_DEVICE) >= 0 ||
                             m_wnd.GetText(res::IDC_SETUP_DEVICE) == m_strTaken;
    // With no entry selected and m_strTaken empty, a typed "/dev/ttyUSB3" differs from it and
    // stays; a text equal to m_strTaken is cleared.
    if (!bShowsEntry) return;
    m_wnd.SetComboSelection(res::IDC_SETUP_DEVICE, -1);
    m_wnd.SetText(res::IDC_SETUP_DEVICE, "");
    m_strTaken.clear();
}

void CDeviceSection::OnChosen() {
    const int nIndex = m_wnd.GetComboSelection(res::IDC_SETUP_DEVICE);
    int nPort = 0;
    if (nIndex >= 0) {
        nPort = m_pList->Choose(static_cast<std::size_t>(nIndex));
    } else {
        nPort = m_pList->ChooseTyped(m_wnd.GetText(res::IDC_SETUP_DEVICE));
    }
    // Noted even when no port came of it, so TakeTypedDevice does not try the same text again. It
    // also comes before FillList, whose SelectFieldEntry compares the list's text with it.
    m_strTaken = m_wnd.GetText(res::IDC_SETUP_DEVICE);
    if (nPort == 0) return;
    FillList();
    SetPortField(nPort);
}

void CDeviceSection::TakeTypedDevice() {
    const std::string text = m_wnd.GetText(res::IDC_SETUP_DEVICE);
    if (text.empty() || text == m_strTaken || m_wnd.GetComboSelection(res::IDC_SETUP_DEVICE) >= 0) {
        return;
    }
    OnChosen();
}

void CDeviceSection::OnFind() {
    if (m_pSearch && m_pSearch->IsRunning()) {
        m_pSearch->Cancel();
        // Run at once rather than at the next tick, so the button and the timer are set back by
        // the same path as after a search that ended by itself.
        OnSearchTick();
        return;
    }
    FillList();
    m_pSearch = std::make_unique<CGeneratorSearch>(
        SearchCandidates(*m_pList, *m_services.pProbe, m_nLinkPort), *m_services.pProbePorts,
        m_generatorAnswers, m_services.clock);
    m_wnd.SetText(res::IDC_SETUP_PROGRESS, m_pSearch->PlanText());
    m_wnd.SetToolTip(res::IDC_SETUP_PROGRESS, m_pSearch->PlanText());
    // When the search is not running from the start, its plan text stays, the button keeps its
    // caption and no timer is set.
    if (!m_pSearch->IsRunning()) return;
    m_wnd.SetText(res::IDC_SETUP_FIND, kCancelText);
    m_wnd.SetTimer(kSearchTimerId, kSearchTickMs);
}

void CDeviceSection::OnSearchTick() {
    if (!m_pSearch) return;
    const bool bRunning = m_pSearch->Step();
    m_wnd.SetText(res::IDC_SETUP_PROGRESS, m_pSearch->ProgressText());
    if (bRunning) return;
    m_wnd.KillTimer(kSearchTimerId);
    m_wnd.SetText(res::IDC_SETUP_FIND, kFindText);
    const SSearchCandidate* pFound = m_pSearch->Found();
    if (!pFound) return;
    // A candidate may come without a port number; its device then goes through ChooseTyped to get
    // one. If that yields 0, SetPortField changes nothing and no port is added to the progress
    // line.
    const int nPort = pFound->nPort > 0 ? pFound->nPort : m_pList->ChooseTyped(pFound->strDevice);
    FillList();
    SetPortField(nPort);
    if (nPort > 0) {
        m_wnd.SetText(res::IDC_SETUP_PROGRESS,
                      m_pSearch->ProgressText() + " Port " + FormatInt(nPort) + ".");
    }
}

// Ends the search without writing to the dialog's controls, unlike the cancel in OnFind.
void CDeviceSection::Stop() {
    if (!m_pSearch) return;
    m_pSearch->Cancel();
    m_wnd.KillTimer(kSearchTimerId);
}
