// SPDX-License-Identifier: MIT
#include "tests/qt/qt_test_util.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

namespace {
constexpr int kTimeoutMs = 10000;
constexpr int kStepMs = 5;
}  // namespace

bool WaitUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds returns true without
        // running the event loop, and false comes only after a failed check past 10000 ms.
        if (clock.elapsed() > kTimeoutMs) return false;
        QTest::qWait(kStepMs);
    }
    return true;
}

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
