// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "framework/event_table.h"

class CDialog;
class CQtWindow;

// A user action on the panel's window. Prepare leaves the controls as the user's click leaves
// them (the radio selected alone in its group, the slider moved, the number typed); nUse counts
// the times the action ran, so that an action whose repeat would send nothing (a slider released
// where it already was) alternates between two values.
struct SOperation {
    const char* name;
    int nControlId;
    EEvent event;  // Clicked or ReleasedCapture
    void (*prepare)(CQtWindow& window, int nUse);
};

// One action of each kind that sends commands: wave select, Set, filter, memory select, both
// sliders, Save.
std::span<const SOperation> PanelOperations();

// The operation itself: the event as the window hands it to the dialog's event table.
void CallOperation(const SOperation& op, CDialog& dialog);
// The same with the mouse, as a user does it: Qt's press and release handling included.
void ClickOperation(const SOperation& op, CQtWindow& window);
