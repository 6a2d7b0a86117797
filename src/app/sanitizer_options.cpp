// SPDX-License-Identifier: MIT
// Built only into sanitizer builds. The desktop's own libraries keep a few allocations for the
// life of the process; those are not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libxcb.so\n"
           "leak:libX11.so\n";
}
