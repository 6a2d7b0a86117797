// SPDX-License-Identifier: MIT
#pragma once

// Resource and control ids of the two dialogs.
namespace res {
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_GENERATOR_DIALOG = 102;
inline constexpr int IDD_OPTIONS = 103;    // the setup dialog as Options: template 100 and devices
inline constexpr int IDD_SETUPS = 104;     // the named setups on the computer
inline constexpr int IDD_SLOT_NAME = 105;  // Save asks the memory slot's name
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDR_MAINFRAME = 128;  // the application icon
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

// Main window.
inline constexpr int IDC_EXIT = 1;
inline constexpr int IDC_WAVE_FIRST = 1000;    // 1000..1007: Sinus .. Serial inv.
inline constexpr int IDC_FILTER_FIRST = 1008;  // 1008..1011: None .. 600 Hz
inline constexpr int IDC_MEMORY_FIRST = 1012;  // 1012..1019: slots "1" .. "8"
inline constexpr int IDC_FREQUENCY = 1020;
inline constexpr int IDC_SET = 1021;
inline constexpr int IDC_AMPLITUDE = 1022;
inline constexpr int IDC_OFFSET = 1023;
inline constexpr int IDC_SAVE = 1024;
inline constexpr int IDC_AMPLITUDE_TEXT = 1025;
inline constexpr int IDC_OFFSET_TEXT = 1026;
inline constexpr int IDC_OPTIONS = 1027;
inline constexpr int IDC_PORT_STATUS = 1028;
inline constexpr int IDC_GENERATOR_STATUS = 1029;
inline constexpr int IDC_UNIT = 1031;
// How many SCPI clients are connected, empty when none; the address in its tooltip.
inline constexpr int IDC_REMOTE_STATUS = 1030;
inline constexpr int IDC_SETUPS = 1032;   // opens the named setups
inline constexpr int IDC_PREVIEW = 1033;  // the plot of the output

// Setup dialog.
inline constexpr int IDOK_BUTTON = 1;
inline constexpr int IDC_SETUP_PORT = 1020;
inline constexpr int IDC_SETUP_SERIAL_CHAR = 1030;
// Options only: the device of the port number, the device list and the search.
inline constexpr int IDC_SETUP_PORT_DEVICE = 1031;
inline constexpr int IDC_SETUP_DEVICE = 1032;
inline constexpr int IDC_SETUP_REFRESH = 1033;
inline constexpr int IDC_SETUP_DIAGNOSIS = 1034;
inline constexpr int IDC_SETUP_FIND = 1035;
inline constexpr int IDC_SETUP_PROGRESS = 1036;

// Setups dialog.
inline constexpr int IDC_SETUPS_NAME = 1040;  // the setups to choose from, or a name typed
inline constexpr int IDC_SETUPS_APPLY = 1041;
inline constexpr int IDC_SETUPS_SAVE = 1042;
inline constexpr int IDC_SETUPS_DELETE = 1043;
inline constexpr int IDC_SETUPS_NEW_NAME = 1044;
inline constexpr int IDC_SETUPS_RENAME = 1045;
inline constexpr int IDC_SETUPS_STATUS = 1046;

// The slot's name on Save.
inline constexpr int IDCANCEL_BUTTON = 2;
inline constexpr int IDC_SLOT_NAME_CAPTION = 1047;
inline constexpr int IDC_SLOT_NAME = 1048;
}  // namespace res
