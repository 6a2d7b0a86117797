// SPDX-License-Identifier: MIT
#include "generator/generator_dlg.h"

#include <array>
#include <string>

#include "framework/app_name.h"
#include "framework/data_exchange.h"
#include "framework/profile_store.h"
#include "framework/si_value.h"
#include "generator/panel_extras.h"
#include "generator/settings_names.h"
#include "generator/setup_runner.h"
#include "port/port_names.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

using settings::kDefaultPort;
using settings::kDefaultSerialChar;
using settings::kKeepAliveEntry;
using settings::kPortEntry;
using settings::kSection;
using settings::kSerialCharEntry;

constexpr const char* kStartFrequencyText = "1000";
// A tick mark every 32 of the sliders' 256 positions.
constexpr int kSliderTickFreq = 32;
// The bits of a system command that name it; the window system uses the low four.
constexpr unsigned kSysCommandMask = 0xFFF0;
constexpr const char* kReady = "Ready...";
constexpr const char* kNotReady = "Not ready!";

using E = SEventEntry<CGeneratorDlg>;
using D = CGeneratorDlg;

// The last radio of each group.
constexpr int kWaveLast = res::IDC_WAVE_FIRST + protocol::kWaveCount - 1;
constexpr int kFilterLast = res::IDC_FILTER_FIRST + protocol::kFilterCount - 1;
constexpr int kMemoryLast = res::IDC_MEMORY_FIRST + protocol::kSlotCount - 1;

const std::array<E, 17> kEvents{{
    {EEvent::kSysCommand, 0, &D::OnSysCommand},
    {EEvent::kPaint, 0, &D::OnPaint},
    {EEvent::kQueryDragIcon, 0, &D::OnQueryDragIcon},
    {EEvent::kClicked, res::IDC_WAVE_FIRST, &D::OnWaveSelect, kWaveLast},
    {EEvent::kClicked, res::IDC_FILTER_FIRST, &D::OnFilterSelect, kFilterLast},
    {EEvent::kClicked, res::IDC_MEMORY_FIRST, &D::OnMemorySelect, kMemoryLast},
    {EEvent::kClicked, res::IDC_SET, &D::OnSetFrequency},
    {EEvent::kReleasedCapture, res::IDC_AMPLITUDE, &D::OnAmplitudeReleased},
    {EEvent::kReleasedCapture, res::IDC_OFFSET, &D::OnOffsetReleased},
    {EEvent::kClicked, res::IDC_OPTIONS, &D::OnOptions},
    {EEvent::kTimer, 0, &D::OnTimer},
    {EEvent::kClicked, res::IDC_SAVE, &D::OnSave},
    {EEvent::kClicked, res::IDC_SETUPS, &D::OnSetups},
    {EEvent::kScrolled, res::IDC_AMPLITUDE, &D::OnAmplitudeScrolled},
    {EEvent::kScrolled, res::IDC_OFFSET, &D::OnOffsetScrolled},
    {EEvent::kSpin, res::IDC_FREQUENCY, &D::OnFrequencyKnob},
}};

}  // namespace

CGeneratorDlg::CGeneratorDlg(IPort& port, IProfileStore& store, ISetupRunner* pSetup)
    : CDialog(res::GeneratorTemplate()),
      m_store(store),
      m_pSetup(pSetup),
      m_session(port, [&store](int nPort) { return ConfiguredPortDevice(nPort, store); }),
      m_hIcon(res::IDR_MAINFRAME) {
    m_session.SetChangeSink([this](unsigned nChanges) { ShowState(nChanges); });
}

std::span<const SEventEntry<CGeneratorDlg>> CGeneratorDlg::EventTable() {
    return kEvents;
}

bool CGeneratorDlg::OnEvent(const SEvent& e) {
    return DispatchEvent(*this, EventTable(), e);
}

void CGeneratorDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, res::IDC_FILTER_FIRST, m_controls.nFilter);
    DDX_Radio(dx, res::IDC_MEMORY_FIRST, m_controls.nMemory);
    DDX_Radio(dx, res::IDC_WAVE_FIRST, m_controls.nWave);
    if (dx.m_bSaveAndValidate || !m_bKeepTypedFrequency) {
        DDX_SiText(dx, res::IDC_FREQUENCY, m_controls.dFrequency, kFrequencyUnits);
        DDV_MinMaxDouble(dx, m_controls.dFrequency, frequency::kMinEditFrequency,
                         frequency::kMaxEditFrequency);
    }
}

bool CGeneratorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpControls();
    StartSession();
    // Opening the port and decoding the icons are the slow steps here; the first poll needs
    // neither before its period is over, so they run after the timer starts. The window shows
    // only once both are done.
    m_nTimerId = Wnd().SetTimer(kPollTimerId, kPollPeriodMs);
    OpenStoredPort();
    Wnd().SetIcon(m_hIcon, true);
    Wnd().SetIcon(m_hIcon, false);
    // The operations read the controls even without a timer, so they get their values anyway.
    SetPanelDefaults();
    if (m_nTimerId == 0) {
        MessageBox("Timer error!");
        return false;
    }
    // The focus starts in the box, where Enter is Set; on Exit, Enter would end the program.
    Wnd().FocusAndSelect(res::IDC_FREQUENCY);
    return false;
}

// The system menu's About entry, the box's first value and the sliders' scales.
void CGeneratorDlg::SetUpControls() {
    IWindow& wnd = Wnd();
    const std::string_view aboutText = res::LoadString(res::IDS_ABOUTBOX);
    if (wnd.HasSystemMenu() && !aboutText.empty()) {
        wnd.AppendSystemMenuSeparator();
        wnd.AppendSystemMenuItem(res::IDM_ABOUTBOX, aboutText);
    }
    wnd.SetText(res::IDC_FREQUENCY, kStartFrequencyText);

    wnd.SetSliderRange(res::IDC_AMPLITUDE, 0, levels::kSliderMax);
    wnd.SetSliderPos(res::IDC_AMPLITUDE, levels::AmplitudePosition(0));
    wnd.SetSliderTickFreq(res::IDC_AMPLITUDE, kSliderTickFreq);
    wnd.SetSliderRange(res::IDC_OFFSET, 0, levels::kSliderMax);
    wnd.SetSliderPos(res::IDC_OFFSET, levels::OffsetPosition(0));
    wnd.SetSliderTickFreq(res::IDC_OFFSET, kSliderTickFreq);
}

// The stored settings handed to the session, all but the port.
void CGeneratorDlg::StartSession() {
    // Told once, before the window shows: what the user stored is not what is used.
    if (const std::string problem = m_store.ReadProblem(); !problem.empty()) {
        Wnd().MessageBox("The settings in " + m_store.GetLocation() +
                             " cannot be used: " + problem + ".\nThe defaults are in use.",
                         GetAppName(), EOwner::kNone);
    }
    m_session.SetSerialChar(
        ReadSetting(kSerialCharEntry, kDefaultSerialChar, kMinSerialChar, kMaxSerialChar));
    const int nKeepAliveMs = ReadSetting(kKeepAliveEntry, kDefaultKeepAliveMs, 0, kMaxKeepAliveMs);
    m_session.SetKeepAliveTicks((nKeepAliveMs + static_cast<int>(kPollPeriodMs) - 1) /
                                static_cast<int>(kPollPeriodMs));
}

// The timer runs already: a tick that comes while a warning of the open is on screen finds the
// link not ready yet and does nothing, as when Options opens a port.
void CGeneratorDlg::OpenStoredPort() {
    m_session.OpenPort(ReadSetting(kPortEntry, kDefaultPort, kMinSetupPort, kMaxSetupPort));
    ShowLinkState();  // "Not ready!" is also the template's text; the tooltip says why
    ShowSlotNames();
}

// A stored value the setup dialog would refuse counts as absent: it was not set through it.
int CGeneratorDlg::ReadSetting(const char* entry, int nDefault, int nMin, int nMax) {
    const int nValue = m_store.GetProfileInt(kSection, entry, nDefault);
    return nValue < nMin || nValue > nMax ? nDefault : nValue;
}

// Until the generator says otherwise the controls stand for its first waveform and slot.
void CGeneratorDlg::SetPanelDefaults() {
    m_controls.nWave = 0;
    m_controls.nMemory = 0;
    m_controls.dFrequency = m_session.State().dShown;
}

bool CGeneratorDlg::DestroyWindow() {
    if (m_nTimerId != 0 && GetWindow()) GetWindow()->KillTimer(m_nTimerId);
    m_nTimerId = 0;
    return CDialog::DestroyWindow();
}

void CGeneratorDlg::ShowLinkState() {
    Wnd().SetText(res::IDC_PORT_STATUS, m_session.State().bReady ? kReady : kNotReady);
    Wnd().SetToolTip(res::IDC_PORT_STATUS, m_session.LinkError());
}

void CGeneratorDlg::OnOptions() {
    const SSessionState& s = m_session.State();
    SSetupValues values;
    values.nPort = m_session.Port();
    values.nSerialChar = s.nSerialChar;
    values.strPortReason = m_session.LinkError();
    values.bOptions = true;
    values.nLinkPort = s.bReady ? m_session.Port() : 0;
    values.generatorOn = [this] { return m_session.State().bGeneratorOn; };
    const int nOldPort = m_session.Port();
    if (!m_pSetup || m_pSetup->Run(Wnd(), values) != IDOK) return;

    m_session.SetSerialChar(values.nSerialChar);
    SaveSettings(values.nPort, values.nSerialChar);
    // A port that is not ready is tried again even under the same number: the user may just
    // have plugged it in or closed the program that held it.
    if (values.nPort == nOldPort && m_session.State().bReady) return;
    m_session.OpenPort(values.nPort);
    ShowLinkState();
}

// Both values in one write. One that does not land is said, with where and why; the session
// goes on with the new values all the same.
void CGeneratorDlg::SaveSettings(int nPort, int nSerialChar) {
    const std::array<SProfileInt, 2> values{{{kPortEntry, nPort}, {kSerialCharEntry, nSerialChar}}};
    if (m_store.WriteProfileInts(kSection, values)) return;
    MessageBox("The settings could not be saved in " + m_store.GetLocation() + ": " +
               m_store.WriteError() + ".\nPort " + std::to_string(nPort) +
               " and serial character " + std::to_string(nSerialChar) +
               " are in use until the program ends.");
}

void CGeneratorDlg::ShowAbout() {
    if (!m_pSetup) return;
    SSetupValues values;  // both fields 0; nothing typed there is used
    m_pSetup->Run(Wnd(), values);
}

void CGeneratorDlg::OnSysCommand(unsigned nId, long) {
    // The low four bits of a system command belong to the window system.
    if ((nId & kSysCommandMask) == res::IDM_ABOUTBOX) ShowAbout();
}

void CGeneratorDlg::OnHelp() {
    ShowAbout();
}

// The window system paints the panel and its minimized icon.
void CGeneratorDlg::OnPaint() {}

long CGeneratorDlg::OnQueryDragIcon() {
    return m_hIcon;
}
