/*
 * Builds the panel on a given device path, starts and shows its window at once, and reads control
 * texts and tooltips back for the tests.
 */
#include "panel_harness.h"

#include <QTest>
#include <QWidget>

CPanelHarness::CPanelHarness(std::string device)
    : m_device(std::move(device)),
      m_port([this](int) { return m_device; }, [](std::string_view, std::string_view) {}),
      m_dlg(m_port, m_store, &m_setup),
      m_pWindow(std::make_unique<CQtWindow>(m_dlg)) {
    m_pWindow->Start();
    m_pWindow->show();
}

CPanelHarness::~CPanelHarness() {
    // DestroyWindow comes first, while the window object still exists; that object is released
    // just after.
    m_dlg.DestroyWindow();
    m_pWindow.reset();
}

std::string CPanelHarness::Text(int nId) const { return m_pWindow->GetText(nId); }

std::string CPanelHarness::ToolTip(int nId) const {
    QWidget* pWidget = m_pWindow->Control(nId);
    return pWidget ? pWidget->toolTip().toStdString() : std::string();
}

bool WaitFor(const std::function<bool()>& condition, int nTimeoutMs) {
    return QTest::qWaitFor(condition, nTimeoutMs);
}
