// SPDX-License-Identifier: MIT
// A device the user may not open: the reason names the group to join.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>

#include "qt/qt_window.h"
#include "res/resource.h"
#include "tests/e2e/panel_fixture.h"
#include "tests/e2e/wait_limits.h"

namespace {

// The single test runs in one of three ways. If the variable below names a device, that device is
// checked directly. Otherwise the emulator starts and, for an ordinary user, its terminal loses
// all mode bits and is checked in this process. As root the test starts itself again through
// setpriv with the variable set, and the child's exit code carries the verdict back.
constexpr const char* kDeviceVariable = "KOLVANE_DENIED_DEVICE";
constexpr const char* kNobody = "65534";

void expectPermissionReason(const QString& device) {
    CE2ePanel panel(device);
    ASSERT_TRUE(panel.Start());
    EXPECT_EQ(panel.View().port, "Not ready!");
    QWidget* pLabel = panel.Window().Control(res::IDC_PORT_STATUS);
    // A fatal check leaves only this helper, so both callers return straight after it.
    ASSERT_NE(pLabel, nullptr);
    const std::string tip = pLabel->toolTip().toStdString();
    EXPECT_NE(tip.find("Permission denied"), std::string::npos) << tip;
    EXPECT_NE(tip.find("dialout"), std::string::npos) << tip;
}

TEST_F(PanelTest, DeviceWithoutRightsExplainsTheGroup) {
    const QByteArray given = qgetenv(kDeviceVariable);
    if (!given.isEmpty()) return expectPermissionReason(QString::fromLocal8Bit(given));

    ASSERT_TRUE(m_sim.Start());
    const QByteArray terminal = m_sim.TerminalPath().toLocal8Bit();
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(terminal.constData(), 0), 0);
        return expectPermissionReason(m_sim.TerminalPath());
    }
    // Root opens anything: run this test again as an unprivileged user on a root-only device.
    ASSERT_EQ(chmod(terminal.constData(), S_IRUSR | S_IWUSR), 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kDeviceVariable, m_sim.TerminalPath());
    child.setProcessEnvironment(env);
    // The child's own failure messages appear in this run's output.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString self = QCoreApplication::applicationFilePath();
    // Clearing the supplementary groups keeps root's memberships from opening the device, and the
    // filter makes the exit code speak for this test alone.
    child.start("setpriv",
                {QString("--reuid=") + kNobody, QString("--regid=") + kNobody, "--clear-groups",
                 "--", self, "--gtest_filter=PanelTest.DeviceWithoutRightsExplainsTheGroup"});
    ASSERT_TRUE(child.waitForFinished(kWaitMs));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "the unprivileged run failed";
}

}  // namespace
