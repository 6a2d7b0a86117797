// SPDX-License-Identifier: MIT
#include "tests/e2e/e2e_panel.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "framework/app_name.h"
#include "port/port_names.h"
#include "qt/qt_window.h"
#include "qt/trackbar.h"
#include "res/resource.h"
#include "tests/e2e/tick_probe.h"

namespace {

// Drives the real panel window in this process as a user would. The constructor stores the device
// under the first port number before it builds the window, so the settings are in place when
// Start() runs the start-up. The input helpers look a control up by id and send it QTest events; a
// missing control or one of the wrong type is passed over silently, so a test sees that only in
// the view it reads afterwards.
constexpr const char* kCompany = "Brevkon";

// Where a click on a radio lands: its round indicator, which every style counts as the button.
QPoint clickPoint(QWidget& widget) {
    auto* pRadio = qobject_cast<QRadioButton*>(&widget);
    if (!pRadio) return widget.rect().center();
    QStyleOptionButton option;
    // Gives the style the radio's real size and direction, from which it works out where the
    // indicator sits.
    option.initFrom(pRadio);
    return pRadio->style()
        ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, pRadio)
        .center();
}

}  // namespace

void ConfigurePortDevice(int nPort, const QString& device) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kCompany,
                       QString::fromStdString(GetAppName()));
    settings.setValue(QString::fromUtf8(kPortsSection.data(), kPortsSection.size()) + "/" +
                          QString::fromStdString(PortsEntry(nPort)),
                      device);
    settings.sync();
}

CE2ePanel::CE2ePanel(const QString& device, const std::string& lockDirectory)
    : m_port([this](std::string_view text, std::string_view) { m_warnings.emplace_back(text); }),
      m_dlg(m_port, m_store, &m_setup) {
    m_port.SetLockDirectory(lockDirectory);
    ConfigurePortDevice(kFirstPortNumber, device);
    m_pWindow = std::make_unique<CQtWindow>(m_dlg);
    m_pProbe = new CTickProbe(*m_pWindow);
}

CE2ePanel::~CE2ePanel() {
    // The dialog goes down while its window still exists. The window is freed next, ahead of
    // m_dlg, which it was built on; the probe goes with it as its child.
    m_dlg.DestroyWindow();
    m_pWindow.reset();
}

bool CE2ePanel::Start() {
    m_pWindow->Start();
    // Read before anything here runs the event loop, so no timer tick can have changed it.
    m_startUpView = View();
    m_pWindow->show();
    m_pWindow->activateWindow();
    return QTest::qWaitForWindowActive(m_pWindow.get());
}

SPanelView CE2ePanel::View() const {
    return ReadPanelView(*m_pWindow);
}

void CE2ePanel::Click(int nId) {
    QWidget* pWidget = m_pWindow->Control(nId);
    if (!pWidget) return;
    QTest::mouseClick(pWidget, Qt::LeftButton, {}, clickPoint(*pWidget));
}

void CE2ePanel::TypeFrequency(const QString& text) {
    auto* pEdit = qobject_cast<QLineEdit*>(m_pWindow->Control(res::IDC_FREQUENCY));
    if (!pEdit) return;
    pEdit->setFocus(Qt::MouseFocusReason);
    pEdit->selectAll();
    QTest::keyClicks(pEdit, text);
}

void CE2ePanel::PressEnterInFrequency() {
    QWidget* pEdit = m_pWindow->Control(res::IDC_FREQUENCY);
    if (!pEdit) return;
    pEdit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(pEdit, Qt::Key_Return);
}

void CE2ePanel::ClickSliderGroove(int nId, bool bBelowThumb) {
    auto* pSlider = qobject_cast<CTrackbar*>(m_pWindow->Control(nId));
    if (!pSlider) return;
    const QRect thumb = pSlider->HandleRect();
    // Halfway between the thumb and the slider's end: with height 100 and a thumb from 40 to 59, y
    // is 79 below or 20 above. The thumb needs groove left on that side; with its top at 0 the
    // click lands on the thumb itself.
    const int nY = bBelowThumb ? (thumb.bottom() + pSlider->height()) / 2 : thumb.top() / 2;
    QTest::mouseClick(pSlider, Qt::LeftButton, {}, QPoint(thumb.center().x(), nY));
}
