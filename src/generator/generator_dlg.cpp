// SPDX-License-Identifier: MIT
#include "generator/generator_dlg.h"

#include <array>
#include <string>

#include "framework/app_name.h"
#include "framework/data_exchange.h"
#include "framework/profile_store.h"
#include "framework/si_value.h"
#include "generator/settings_names.h"
#include "generator/setup_runner.h"
#include "port/port.h"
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

// The box's value until the first status record replaces it.
constexpr double kStartFrequency = 1000.0;
constexpr const char* kStartFrequencyText = "1000";
// A tick mark every 32 of the sliders' 256 positions.
constexpr int kSliderTickFreq = 32;
// The bits of a system command that name it; the window system uses the low four.
constexpr unsigned kSysCommandMask = 0xFFF0;
constexpr const char* kReady = "Ready...";
constexpr const char* kNotReady = "Not ready!";

using E = SEventEntry<CGeneratorDlg>;
using D = CGeneratorDlg;

const std::array<E, 32> kEvents{{
    {EEvent::kSysCommand, 0, &D::OnSysCommand},
    {EEvent::kPaint, 0, &D::OnPaint},
    {EEvent::kQueryDragIcon, 0, &D::OnQueryDragIcon},
    {EEvent::kClicked, 1000, &D::OnWaveSelect},
    {EEvent::kClicked, 1008, &D::OnFilterSelect},
    {EEvent::kClicked, 1012, &D::OnMemorySelect},
    {EEvent::kClicked, res::IDC_SET, &D::OnSetFrequency},
    {EEvent::kReleasedCapture, res::IDC_AMPLITUDE, &D::OnAmplitudeReleased},
    {EEvent::kReleasedCapture, res::IDC_OFFSET, &D::OnOffsetReleased},
    {EEvent::kClicked, res::IDC_OPTIONS, &D::OnOptions},
    {EEvent::kTimer, 0, &D::OnTimer},
    {EEvent::kClicked, 1001, &D::OnWaveSelect},
    {EEvent::kClicked, 1002, &D::OnWaveSelect},
    {EEvent::kClicked, 1003, &D::OnWaveSelect},
    {EEvent::kClicked, 1004, &D::OnWaveSelect},
    {EEvent::kClicked, 1005, &D::OnWaveSelect},
    {EEvent::kClicked, 1006, &D::OnWaveSelect},
    {EEvent::kClicked, 1007, &D::OnWaveSelect},
    {EEvent::kClicked, 1009, &D::OnFilterSelect},
    {EEvent::kClicked, 1010, &D::OnFilterSelect},
    {EEvent::kClicked, 1011, &D::OnFilterSelect},
    {EEvent::kClicked, 1013, &D::OnMemorySelect},
    {EEvent::kClicked, 1014, &D::OnMemorySelect},
    {EEvent::kClicked, 1015, &D::OnMemorySelect},
    {EEvent::kClicked, 1016, &D::OnMemorySelect},
    {EEvent::kClicked, 1017, &D::OnMemorySelect},
    {EEvent::kClicked, 1018, &D::OnMemorySelect},
    {EEvent::kClicked, 1019, &D::OnMemorySelect},
    {EEvent::kClicked, res::IDC_SAVE, &D::OnSave},
    {EEvent::kScrolled, res::IDC_AMPLITUDE, &D::OnAmplitudeScrolled},
    {EEvent::kScrolled, res::IDC_OFFSET, &D::OnOffsetScrolled},
    {EEvent::kSpin, res::IDC_FREQUENCY, &D::OnFrequencyKnob},
}};

}  // namespace

CGeneratorDlg::CGeneratorDlg(IPort& port, IProfileStore& store, ISetupRunner* pSetup)
    : CDialog(res::GeneratorTemplate()),
      m_hIcon(res::IDR_MAINFRAME),
      m_port(port),
      m_store(store),
      m_pSetup(pSetup) {}

std::span<const SEventEntry<CGeneratorDlg>> CGeneratorDlg::EventTable() {
    return kEvents;
}

bool CGeneratorDlg::OnEvent(const SEvent& e) {
    return DispatchEvent(*this, EventTable(), e);
}

void CGeneratorDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, res::IDC_FILTER_FIRST, m_nFilter);
    DDX_Radio(dx, res::IDC_MEMORY_FIRST, m_nMemory);
    DDX_Radio(dx, res::IDC_WAVE_FIRST, m_nWave);
    if (dx.m_bSaveAndValidate || !m_bKeepTypedFrequency) {
        DDX_SiText(dx, res::IDC_FREQUENCY, m_dEditFrequency, kFrequencyUnits);
        DDV_MinMaxDouble(dx, m_dEditFrequency, frequency::kMinEditFrequency,
                         frequency::kMaxEditFrequency);
    }
}

bool CGeneratorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    IWindow& wnd = Wnd();

    const std::string_view aboutText = res::LoadString(res::IDS_ABOUTBOX);
    if (wnd.HasSystemMenu() && !aboutText.empty()) {
        wnd.AppendSystemMenuSeparator();
        wnd.AppendSystemMenuItem(res::IDM_ABOUTBOX, aboutText);
    }
    wnd.SetIcon(m_hIcon, true);
    wnd.SetIcon(m_hIcon, false);
    wnd.SetText(res::IDC_FREQUENCY, kStartFrequencyText);

    wnd.SetSliderRange(res::IDC_AMPLITUDE, 0, levels::kSliderMax);
    wnd.SetSliderPos(res::IDC_AMPLITUDE, levels::AmplitudePosition(0));
    wnd.SetSliderTickFreq(res::IDC_AMPLITUDE, kSliderTickFreq);
    wnd.SetSliderRange(res::IDC_OFFSET, 0, levels::kSliderMax);
    wnd.SetSliderPos(res::IDC_OFFSET, levels::OffsetPosition(0));
    wnd.SetSliderTickFreq(res::IDC_OFFSET, kSliderTickFreq);

    // Told once, before the window shows: what the user stored is not what is used.
    if (const std::string problem = m_store.ReadProblem(); !problem.empty()) {
        wnd.MessageBox("The settings in " + m_store.GetLocation() + " cannot be used: " + problem +
                           ".\nThe defaults are in use.",
                       GetAppName(), EOwner::kNone);
    }
    m_nPort = ReadSetting(kPortEntry, kDefaultPort, kMinSetupPort, kMaxSetupPort);
    m_nSerialChar =
        ReadSetting(kSerialCharEntry, kDefaultSerialChar, kMinSerialChar, kMaxSerialChar);
    const int nKeepAliveMs = ReadSetting(kKeepAliveEntry, kDefaultKeepAliveMs, 0, kMaxKeepAliveMs);
    m_nKeepAliveTicks =
        (nKeepAliveMs + static_cast<int>(kPollPeriodMs) - 1) / static_cast<int>(kPollPeriodMs);

    OpenPort();
    ShowLinkState();  // "Not ready!" is also the template's text
    WatchForDevice();
    m_bGeneratorOn = false;

    m_nTimerId = wnd.SetTimer(kPollTimerId, kPollPeriodMs);
    // The operations read these members even without a timer, so they get their values anyway.
    SetPanelDefaults();
    if (m_nTimerId == 0) {
        MessageBox("Timer error!");
        return false;
    }
    // The focus starts in the box, where Enter is Set; on Exit, Enter would end the program.
    wnd.FocusAndSelect(res::IDC_FREQUENCY);
    return false;
}

// A stored value the setup dialog would refuse counts as absent: it was not set through it.
int CGeneratorDlg::ReadSetting(const char* entry, int nDefault, int nMin, int nMax) {
    const int nValue = m_store.GetProfileInt(kSection, entry, nDefault);
    return nValue < nMin || nValue > nMax ? nDefault : nValue;
}

void CGeneratorDlg::SetPanelDefaults() {
    m_nAmplitudeLevel = 0;
    m_nOffsetLevel = 0;
    m_nWave = 0;
    m_dEditFrequency = kStartFrequency;
    m_dFrequency = kStartFrequency;
    m_nExpect = EExpect::kExpectRecord;
    m_nWaitTicks = 0;
    m_bRefreshAfterAck = false;
    m_nMemory = 0;
}

bool CGeneratorDlg::DestroyWindow() {
    if (m_nTimerId != 0 && GetWindow()) GetWindow()->KillTimer(m_nTimerId);
    m_nTimerId = 0;
    return CDialog::DestroyWindow();
}

void CGeneratorDlg::ExpectAck() {
    m_nWaitTicks = kWaitTicks;
    m_nExpect = EExpect::kExpectAck;
    m_bKeepAliveWait = false;
    m_nIdleTicks = 0;
}

void CGeneratorDlg::OpenPort() {
    m_port.Open(ConfiguredPortDevice(m_nPort, m_store));
}

void CGeneratorDlg::ShowLinkState() {
    m_bReady = m_port.GetState() == IPort::kStateReady;
    Wnd().SetText(res::IDC_PORT_STATUS, m_bReady ? kReady : kNotReady);
    Wnd().SetToolTip(res::IDC_PORT_STATUS, m_port.GetLastError());
}

void CGeneratorDlg::OnOptions() {
    SSetupValues values;
    values.nPort = m_nPort;
    values.nSerialChar = m_nSerialChar;
    values.strPortReason = m_port.GetLastError();
    values.bOptions = true;
    values.nLinkPort = m_bReady ? m_nPort : 0;
    values.generatorOn = [this] { return m_bGeneratorOn; };
    const int nOldPort = m_nPort;
    if (!m_pSetup || m_pSetup->Run(Wnd(), values) != IDOK) return;

    m_nPort = values.nPort;
    m_nSerialChar = values.nSerialChar;
    SaveSettings();
    // A port that is not ready is tried again even under the same number: the user may just
    // have plugged it in or closed the program that held it.
    if (m_nPort == nOldPort && m_bReady) return;

    OpenPort();
    ShowLinkState();
    WatchForDevice();
}

// Both values in one write. One that does not land is said, with where and why; the session
// goes on with the new values all the same.
void CGeneratorDlg::SaveSettings() {
    const std::array<SProfileInt, 2> values{
        {{kPortEntry, m_nPort}, {kSerialCharEntry, m_nSerialChar}}};
    if (m_store.WriteProfileInts(kSection, values)) return;
    MessageBox("The settings could not be saved in " + m_store.GetLocation() + ": " +
               m_store.WriteError() + ".\nPort " + std::to_string(m_nPort) +
               " and serial character " + std::to_string(m_nSerialChar) +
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
