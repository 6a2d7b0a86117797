// SPDX-License-Identifier: MIT
#include "qt/run_top_level.h"

#include "qt/qt_window.h"

// The window is a local, destroyed once DoModal has returned.
int RunTopLevel(CDialog& dialog) {
    CQtWindow window(dialog, nullptr);
    return window.DoModal();
}
