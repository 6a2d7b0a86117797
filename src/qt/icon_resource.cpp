// SPDX-License-Identifier: MIT
#include "qt/icon_resource.h"

#include <QString>
#include <array>

#include "res/resource.h"

// Resources in a static library are only linked when something names them.
static void initIconResources() {
    Q_INIT_RESOURCE(kolvane_icons);
}

namespace {
constexpr std::array<int, 6> kIconSizes{16, 32, 48, 64, 128, 256};
}

QIcon LoadIconResource(int nIconId, int nLargest) {
    if (nIconId != res::IDR_MAINFRAME) return {};
    static const bool bInitialised = (initIconResources(), true);
    (void)bInitialised;
    QIcon icon;
    for (const int nSize : kIconSizes) {
        if (nSize > nLargest) break;
        icon.addFile(QStringLiteral(":/icons/kolvane-%1.png").arg(nSize), QSize(nSize, nSize));
    }
    return icon;
}
