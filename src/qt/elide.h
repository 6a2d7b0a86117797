// SPDX-License-Identifier: MIT
#pragma once

#include <QFontMetrics>
#include <QString>

// A text cut to nWidth pixels as device entries read best: "PATH: what is said of it" loses the
// middle of its path, so that both ends of the path and all that follows it stay; a text without
// that shape, or one whose second part alone leaves no room, loses its own middle. A text that
// fits comes back as it is.
QString ElideDeviceText(const QFontMetrics& metrics, const QString& text, int nWidth);
