// SPDX-License-Identifier: MIT
// kolvane-baseline [--quit]: the bare dialog; stays open until killed, or with --quit ends once
// it has been shown.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "bench/baseline/baseline_dlg.h"

namespace {
constexpr int kExitUsage = 2;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    bool bQuit = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit") == 0) {
            bQuit = true;
            continue;
        }
        std::fprintf(stderr, "usage: kolvane-baseline [--quit]\n");
        return kExitUsage;
    }
    CBaselineDlg dlg(bQuit);
    dlg.show();
    return app.exec();
}
