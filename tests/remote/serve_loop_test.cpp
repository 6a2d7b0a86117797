// SPDX-License-Identifier: MIT
// kolvane-ctl serve's loop on the fake port: between its ticks it sleeps.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "ctl/serve.h"
#include "tests/support/fake_port.h"

namespace {

double steadyMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Half a second is five ticks: the loop wakes for each and, with a timer that ends a little
// early, once more. A loop that spins up to its tick turns a hundred times or more for each.
TEST(ServeLoopTest, SleepsBetweenTicks) {
    const QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    CFakePort port;
    port.m_nDefaultState = IPort::kStateReady;
    int nTurns = 0;
    const double startMs = steadyMs();
    SServeEnvironment env;
    env.strListen = "127.0.0.1:0";
    env.strDevice = runtime.filePath(QStringLiteral("generator")).toStdString();
    env.strVersion = "0";
    env.nowMs = steadyMs;
    env.stopAsked = [&] {
        ++nTurns;
        return steadyMs() - startMs >= 500.0;
    };
    env.out = [](std::string_view) {};
    env.err = [](std::string_view text) { ADD_FAILURE() << text; };
    EXPECT_EQ(RunServe(port, env), 0);
    EXPECT_FALSE(port.m_opens.empty());
    EXPECT_LT(nTurns, 40);
}

}  // namespace
