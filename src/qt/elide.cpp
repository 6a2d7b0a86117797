// SPDX-License-Identifier: MIT
#include "qt/elide.h"

namespace {
// Of a path cut short, at least this many characters' room stays for it beside its second part.
constexpr int kMinPathChars = 12;
}  // namespace

QString ElideDeviceText(const QFontMetrics& metrics, const QString& text, int nWidth) {
    if (metrics.horizontalAdvance(text) <= nWidth) return text;
    const qsizetype nSplit = text.indexOf(QStringLiteral(": "));
    if (nSplit > 0) {
        const QString tail = text.mid(nSplit);
        const int nHeadWidth = nWidth - metrics.horizontalAdvance(tail);
        if (nHeadWidth >= kMinPathChars * metrics.averageCharWidth()) {
            return metrics.elidedText(text.left(nSplit), Qt::ElideMiddle, nHeadWidth) + tail;
        }
    }
    return metrics.elidedText(text, Qt::ElideMiddle, nWidth);
}
