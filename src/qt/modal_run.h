// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QDialog;

// Every modal loop of the Qt half (windows of a template and message boxes) starts here.

// Test hook. When set, it is called once the dialog's own modal loop runs, from inside that
// loop, for every modal run (a message box that pops up while the hook waits gets its own call).
// The hook plays the user: it may look at the dialog, let time pass (QTest::qWait, during which
// timers keep ticking), click and type, and it must end the run (a click on a button, done(),
// reject()); otherwise the run waits for a real user. Pass an empty function to clear it.
using ModalHook = std::function<void(QDialog&)>;
void SetModalHook(ModalHook hook);

// exec() with the hook armed. Returns the dialog's result.
int ExecModal(QDialog& dialog);
