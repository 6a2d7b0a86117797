// SPDX-License-Identifier: MIT
// Long device entries cut to a width: the path loses its middle, what is said of it stays.
#include "qt/elide.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

TEST(ElideTest, APathLosesItsMiddleAndWhatFollowsItStays) {
    const QFontMetrics metrics(QApplication::font());
    const QString ellipsis(QChar(0x2026));
    const QString path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
    const int nChar = metrics.averageCharWidth();
    struct SCase {
        const char* pName;
        QString text;
        int nWidth;
        QString start, end;  // what stays of it; both empty: the text as it is
    };
    const SCase cases[] = {
        {"fits", "/dev/pts/1: present, port 1", 60 * nChar, "", ""},
        {"a long path", path + ": not present, port 1", 40 * nChar, "/dev/",
         "port0: not present, port 1"},
        {"no second part", path, 30 * nChar, "/dev/", "port0"},
        {"the second part alone is too long", "/dev/ttyUSB0: " + QString(50, 'x'), 30 * nChar,
         "/dev/", "xxx"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        const QString shown = ElideDeviceText(metrics, c.text, c.nWidth);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.nWidth) << shown.toStdString();
        if (c.start.isEmpty()) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_TRUE(shown.startsWith(c.start) && shown.endsWith(c.end) && shown.contains(ellipsis))
            << shown.toStdString();
    }
}

}  // namespace
