// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

// Lets the event loop run until the condition holds; false when it did not within the time-out.
// The time-out only bounds a broken test; nothing here measures speed.
bool WaitUntil(const std::function<bool()>& condition);
// Shows the window and makes it the active one, so that focus changes take effect.
bool ShowActive(QWidget& window);
