// SPDX-License-Identifier: MIT
#include "qt/native_system_menu.h"

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {
// System commands of the window system start here; the ones below belong to the program.
constexpr WPARAM kFirstSystemCommand = 0xF000;
constexpr WPARAM kSysCommandMask = 0xFFF0;
}  // namespace

bool AppendNativeSystemMenuSeparator(WId window) {
    // FALSE asks for the window's own copy of the menu, which may be changed; TRUE would reset it
    // to the default.
    HMENU hMenu = GetSystemMenu(reinterpret_cast<HWND>(window), FALSE);
    return hMenu && AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
}

bool AppendNativeSystemMenuItem(WId window, unsigned nCommand, const QString& text) {
    HMENU hMenu = GetSystemMenu(reinterpret_cast<HWND>(window), FALSE);
    const std::wstring wide = text.toStdWString();
    return hMenu && AppendMenuW(hMenu, MF_STRING, nCommand, wide.c_str());
}

bool ProgramSysCommandOf(const void* pMessage, unsigned& nCommand, long& lParam) {
    const MSG* pMsg = static_cast<const MSG*>(pMessage);
    if (!pMsg || pMsg->message != WM_SYSCOMMAND) return false;
    // Windows uses the low four bits of the command itself, so they are masked for the test:
    // 0xF012 becomes 0xF010 and is left to the system. An item appended with an id from 0xF000 up
    // would not be reported here.
    if ((pMsg->wParam & kSysCommandMask) >= kFirstSystemCommand) return false;
    // The id goes out unmasked, low bits included.
    nCommand = static_cast<unsigned>(pMsg->wParam);
    lParam = static_cast<long>(pMsg->lParam);
    return true;
}

#endif
