// SPDX-License-Identifier: MIT
#include "ctl/device_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ctl/ctl_runner.h"
#include "ctl/json_text.h"
#include "devices/device_list.h"
#include "devices/generator_search.h"

namespace {

// A USB id as text, or null when it is not known.
std::string jsonId(int nId) {
    // A USB id has 16 bits, so a value outside 0 to 0xFFFF counts as unknown and gives a bare
    // null. The check also keeps the text within its buffer: 0x403 becomes "0403" with its quotes,
    // six characters and the terminator in eight bytes.
    if (nId < 0 || nId > 0xFFFF) return "null";
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "\"%04x\"", static_cast<unsigned>(nId));
    return text.data();
}

// Port numbers start at 1; zero or less means that no number names the device.
std::string portJson(int nPort) {
    return nPort > 0 ? std::to_string(nPort) : "null";
}

}  // namespace

std::string PortsText(const CDeviceList& list) {
    std::string text;
    for (const SDeviceEntry& entry : list.Entries()) text += CDeviceList::EntryText(entry) + "\n";
    return text;
}

// Keeps the order of the list. The ids are written as quoted hex strings, since JSON has no hex
// numbers.
std::string PortsJson(const CDeviceList& list) {
    std::string json = "[";
    // Empty before the first object and a comma before each later one, so no comma trails and an
    // empty list gives "[]".
    const char* pSeparator = "";
    for (const SDeviceEntry& e : list.Entries()) {
        json += pSeparator;
        pSeparator = ",\n ";
        json += "{\"device\": " + JsonString(e.strDevice);
        json += ", \"path\": " + JsonString(e.strSystemPath);
        json += ", \"port\": " + portJson(e.nPort);
        // The std::string is needed here: two plain character pointers cannot be added.
        json += std::string(", \"present\": ") + (e.bPresent ? "true" : "false");
        json += ", \"by_id\": " + JsonString(e.info.strById);
        json += ", \"description\": " + JsonString(e.info.strDescription);
        json += ", \"manufacturer\": " + JsonString(e.info.strManufacturer);
        json += ", \"serial_number\": " + JsonString(e.info.strSerialNumber);
        json += ", \"vid\": " + jsonId(e.info.nVendorId);
        json += ", \"pid\": " + jsonId(e.info.nProductId) + "}";
    }
    return json + "]\n";
}

std::vector<std::string> PortChoices(const CDeviceList& list) {
    std::vector<int> numbers;
    std::vector<std::string> choices;
    for (const SDeviceEntry& entry : list.Entries()) {
        if (entry.nPort > 0) numbers.push_back(entry.nPort);
    }
    // Sorted as numbers, before they become text, so that 2 comes before 10. The sort must also
    // come before std::unique, which drops only neighbouring duplicates: 3, 1, 3 ends as 1, 3.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (const int nPort : numbers) choices.push_back(std::to_string(nPort));
    for (const SDeviceEntry& entry : list.Entries()) {
        // A device that is absent still offers its number above, but not its path.
        if (entry.bPresent) choices.push_back(entry.strDevice);
    }
    return choices;
}

std::string PortOriginText(EPortSource source, int nPort, const std::string& device,
                           bool bMissing) {
    const std::string number = std::to_string(nPort);
    // Starts with a space so that it can follow the number directly, as in "--port 3 names" and
    // then the device.
    const std::string names = device.empty() ? " names no device" : " names " + device;
    std::string text;
    switch (source) {
        // The text stays empty for a path, so no line about the origin is written; with the device
        // present the whole result is "".
        case EPortSource::kPath:
            break;
        case EPortSource::kNumber:
            text = "--port " + number + names + ".";
            break;
        case EPortSource::kEnvironment:
            // With a number above 0 both the number and the device it names are told; otherwise
            // the device alone stands for the variable's value.
            text = "the port is KOLVANE_PORT's, " +
                   (nPort > 0 ? number + ", which" + names : device) + ".";
            break;
        case EPortSource::kStored:
            text = "the port is the panel's stored port " + number +
                   " (set in its Options), which" + names + ".";
            break;
        case EPortSource::kDefault:
            text = "no port is chosen yet (the panel's settings hold none), so port " + number +
                   " is used, which" + names + ".";
            break;
    }
    std::string lines = text.empty() ? std::string() : "kolvane-ctl: " + text + "\n";
    // The default port gets this advice even when its device is present, because nobody chose it.
    if (bMissing || source == EPortSource::kDefault) {
        lines +=
            "kolvane-ctl: choose the port with --port N|PATH (or KOLVANE_PORT): \"kolvane-ctl "
            "ports\" lists the serial devices and their numbers, \"kolvane-ctl find\" asks them "
            "for the generator.\n";
    }
    return lines;
}

// The plan and the progress go to err, and only the result or the JSON error object goes to out,
// so a script can read stdout alone.
int RunFind(const CDeviceList& list, ISystemProbe& probe, IProbePorts& ports, bool bJson,
            const SFindEnvironment& env) {
    CGeneratorSearch search(SearchCandidates(list, probe, 0), ports, nullptr, env.clock);
    env.err(search.PlanText() + "\n");
    std::string shown;
    while (search.Step()) {
        // Interruption is looked at between steps, not within one; without the callback the search
        // runs to its end.
        if (env.interrupted && env.interrupted()) {
            // Cancelled before ProgressText is read, so the message describes the search as it
            // stands after the cancel.
            search.Cancel();
            if (bJson) env.out(JsonError(search.ProgressText(), kExitInterrupted));
            return kExitInterrupted;
        }
        const std::string progress = search.ProgressText();
        // A step that leaves the text unchanged prints nothing, so the same line is not repeated.
        if (progress != shown) env.err(progress + "\n");
        shown = progress;
    }
    const SSearchCandidate* pFound = search.Found();
    if (!pFound) {
        // The loop body does not run after the last Step, so the closing text is written here.
        env.err(search.ProgressText() + "\n");
        if (bJson) env.out(JsonError(search.ProgressText(), kExitNoAnswer));
        return kExitNoAnswer;
    }
    if (bJson) {
        env.out("{\"device\": " + JsonString(pFound->strDevice) +
                ", \"port\": " + portJson(pFound->nPort) + "}\n");
    } else {
        env.out(pFound->strDevice + " port " +
                (pFound->nPort > 0 ? std::to_string(pFound->nPort) : std::string("none")) + "\n");
    }
    return kExitDone;
}
