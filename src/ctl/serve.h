// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

class IPort;

// kolvane-ctl serve: the SCPI command set on an open port, over TCP, until a stop signal.
struct SServeEnvironment {
    std::string strListen;  // "[HOST:]PORT"; empty: 127.0.0.1:5025
    std::string strDevice;  // for the line that says where it serves
    std::string strVersion;
    int nSerialChar = 0;  // the panel's stored serial character
    std::function<double()> nowMs;
    std::function<bool()> stopAsked;
    std::function<void(std::string_view)> out;
    std::function<void(std::string_view)> err;
};

// Serves until stopAsked holds; the exit status: 0, 2 for an address that does not parse, 3 for
// one that cannot be listened on.
int RunServe(IPort& port, const SServeEnvironment& env);
