/*
 * Checks that a panel on a serial device without access rights shows "Not ready!" and a tooltip
 * with the reason and the group. The one test has two routes: an ordinary user clears the mode
 * bits of the simulator's terminal and checks in this process, while root starts the same binary
 * again as an unprivileged user. The device path travels to that child in an environment variable,
 * and a non-empty value there sends it straight to the check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "panel_harness.h"
#include "resource.h"
#include "sim_process.h"

namespace {

constexpr const char* kDeviceVariable = "KOLVANE_DENIED_DEVICE";
constexpr int kChildWaitMs = 60000;

// The panel on a device it may not open; the reason must point at the group.
void expectPermissionReason(const std::string& device) {
    CPanelHarness panel(device);
    EXPECT_EQ(panel.Text(res::IDC_PORT_STATUS), "Not ready!");
    const std::string tip = panel.ToolTip(res::IDC_PORT_STATUS);
    EXPECT_NE(tip.find("Permission denied"), std::string::npos) << tip;
    EXPECT_NE(tip.find("dialout"), std::string::npos) << tip;
}

TEST(PermissionTest, DeviceWithoutRightsExplainsTheGroup) {
    const QByteArray given = qgetenv(kDeviceVariable);
    if (!given.isEmpty()) return expectPermissionReason(given.toStdString());  // the child run

    QTemporaryDir dir;
    CSimProcess sim(dir.filePath("generator"));
    ASSERT_TRUE(sim.Start());
    const QByteArray terminal = sim.TerminalPath().toLocal8Bit();
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(terminal.constData(), 0), 0);
        return expectPermissionReason(terminal.toStdString());
    }
    // Root opens anything: run this test again as an unprivileged user on a root-only device.
    ASSERT_EQ(chmod(terminal.constData(), S_IRUSR | S_IWUSR), 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kDeviceVariable, QString::fromLocal8Bit(terminal));
    env.remove("XDG_CONFIG_HOME");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Clearing the supplementary groups keeps one of root's from granting access. The filter runs
    // just this test, which then takes the early return above.
    child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                            QCoreApplication::applicationFilePath(),
                            "--gtest_filter=PermissionTest.DeviceWithoutRightsExplainsTheGroup"});
    ASSERT_TRUE(child.waitForFinished(kChildWaitMs));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "the unprivileged run failed";
}

}  // namespace
