// SPDX-License-Identifier: MIT
#pragma once

#ifdef _WIN32

#include <QString>
#include <QWindow>

// The native system menu of a window on Windows, where the program's entries belong.
bool AppendNativeSystemMenuSeparator(WId window);
bool AppendNativeSystemMenuItem(WId window, unsigned nCommand, const QString& text);
// True for a system command in the program's own range (below the window system's), with its
// command id and argument.
bool ProgramSysCommandOf(const void* pMessage, unsigned& nCommand, long& lParam);

#endif
