// SPDX-License-Identifier: MIT
#pragma once

// kolvane-ctl ports and find: the setup dialog's device list and search, without a window.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDeviceList;
class IProbePorts;
class ISystemProbe;

// One device a line, as the setup dialog lists it.
std::string PortsText(const CDeviceList& list);
// The same as a JSON array of objects, ending in a newline.
std::string PortsJson(const CDeviceList& list);

// Where the port of a run comes from.
enum class EPortSource {
    kPath,         // --port PATH
    kNumber,       // --port N
    kEnvironment,  // KOLVANE_PORT, without --port
    kStored,       // the panel's stored port
    kDefault,      // nothing chose one: port 1
};

// For a port that cannot be opened: where it came from, and, when its device is missing or
// nothing chose it, how to choose another. Lines each ending in a newline; "" when there is
// nothing to add to the reason.
std::string PortOriginText(EPortSource source, int nPort, const std::string& device, bool bMissing);

// What --port may take, for the shells' completion: the port numbers that name a device of the
// list, then the devices present.
std::vector<std::string> PortChoices(const CDeviceList& list);

struct SFindEnvironment {
    std::function<long long()> clock;  // milliseconds
    std::function<bool()> interrupted;
    std::function<void(std::string_view)> out;
    std::function<void(std::string_view)> err;  // the plan, and each device as it is asked
};

// Asks the devices of the list one at a time; prints the device that answered and its port
// number ("none" when no number names it). Returns the exit status: 0 found, 1 none answered,
// 130 interrupted.
int RunFind(const CDeviceList& list, ISystemProbe& probe, IProbePorts& ports, bool bJson,
            const SFindEnvironment& env);
