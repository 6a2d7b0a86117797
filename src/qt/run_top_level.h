// SPDX-License-Identifier: MIT
#pragma once

class CDialog;

// Runs the dialog as the program's main window: no owner, its own taskbar entry. Builds the
// window, runs the dialog's start-up (the first tab stop gets the focus when the dialog leaves
// it to the window), shows it modally, then the dialog's DestroyWindow. Returns the id of the
// button that closed it.
int RunTopLevel(CDialog& dialog);
