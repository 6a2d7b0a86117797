// SPDX-License-Identifier: MIT
#include "link/system_devices.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "link/serial_port.h"
#include "link/uucp_lock.h"

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Gathers facts about serial devices from Qt, the file system, the account database, sysfs, udev's
// rule folders and /proc, asking afresh on each call. Failures become plain values: a missing
// folder gives an empty list or false, an unreadable file an empty text. Node resolves a path, and
// Lock needs the resolved form because the lock's name is built from it. The lock folder given at
// construction is the only state kept, and the probe opener passes it on to the port it creates.
constexpr const char* kById = "/dev/serial/by-id";
constexpr const char* kByPath = "/dev/serial/by-path";
constexpr const char* kUsbDevices = "/sys/bus/usb/devices";
constexpr std::size_t kMaxRuleBytes = 1 << 20;
constexpr unsigned kPermissionBits = 0777;  // rwx for owner, group and others

// The link in dir that resolves to systemPath, "" for none.
std::string linkTo(const char* pDir, const std::string& systemPath) {
    // With an error code the iterator over a missing folder equals the end, so the result is empty
    // and nothing is thrown.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(pDir, error)) {
        std::error_code resolveError;
        const fs::path target = fs::canonical(entry.path(), resolveError);
        // The match is on resolved text: a link to ../../ttyUSB0 becomes /dev/ttyUSB0. A dangling
        // link does not resolve and is passed over.
        if (!resolveError && target == systemPath) return entry.path().string();
    }
    return {};
}

std::string readText(const fs::path& path, std::size_t nMax) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(nMax, '\0');
    // Files in /proc and sysfs do not report their true length, so nMax bytes are asked for and
    // gcount tells what came: "0403\n" with a limit of 16 gives 5 bytes, 4 once the line end is
    // cut. Longer files are cut at nMax without notice.
    in.read(text.data(), static_cast<std::streamsize>(nMax));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// At most four digits keep the value within 0 to 65535, which leaves -1 free for text that is
// empty, too long or not hex. "0403" runs 0, 4, 64, 1027.
int hexValue(const std::string& text) {
    if (text.empty() || text.size() > 4) return -1;
    int nValue = 0;
    for (const char c : text) {
        const int nDigit = (c >= '0' && c <= '9')   ? c - '0'
                           : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                           : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                    : -1;
        if (nDigit < 0) return -1;
        nValue = nValue * 16 + nDigit;
    }
    return nValue;
}

// A tty somewhere below a USB device's sysfs folder (ttyUSB0, or tty/ttyACM0).
bool hasTty(const fs::path& usbDevice) {
    std::error_code error;
    // Links below the folder are not followed: those in sysfs lead back up the tree and to other
    // devices.
    fs::recursive_directory_iterator it(usbDevice, fs::directory_options::none, error);
    for (int nSeen = 0; !error && it != fs::recursive_directory_iterator() && nSeen < 2000;
         it.increment(error), ++nSeen) {
        const std::string name = it->path().filename().string();
        // The length test passes over the folder named just "tty", which may be there without
        // being a device itself.
        if (name.rfind("tty", 0) == 0 && name.size() > 3) return true;
        // Has to come before the increment, which does the descending. Entries at depth 4 are
        // still looked at, nothing below them.
        if (it.depth() > 3) it.disable_recursion_pending();
    }
    return false;
}

}  // namespace

std::vector<SSerialDevice> CSystemDeviceCatalog::PresentDevices() {
    std::vector<SSerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SSerialDevice device;
#ifdef _WIN32
        device.strPath = info.portName().toStdString();  // "COM3", as the port table names it
#else
        device.strPath = info.systemLocation().toStdString();
#endif
        device.strDescription = info.description().toStdString();
        device.strManufacturer = info.manufacturer().toStdString();
        device.strSerialNumber = info.serialNumber().toStdString();
        if (info.hasVendorIdentifier()) device.nVendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier()) device.nProductId = info.productIdentifier();
#ifndef _WIN32
        device.strById = linkTo(kById, device.strPath);
        device.strByPath = linkTo(kByPath, device.strPath);
#endif
        devices.push_back(std::move(device));
    }
    return devices;
}

CHostSystem::CHostSystem(std::string lockDirectory)
    : m_strLockDirectory(std::move(lockDirectory)) {}

// bExists turns true only once the path resolves and stat succeeds; an early return leaves the
// other fields at their defaults.
SDeviceNode CHostSystem::Node(const std::string& path) {
    SDeviceNode node;
    node.strSystemPath = path;
#ifndef _WIN32
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    if (error) return node;
    node.strSystemPath = resolved.string();
    struct stat info {};
    if (::stat(node.strSystemPath.c_str(), &info) != 0) return node;
    node.bExists = true;
    // access judges by the real user and group ids, not the effective ones.
    node.bAccessible = ::access(node.strSystemPath.c_str(), R_OK | W_OK) == 0;
    if (const passwd* pOwner = ::getpwuid(info.st_uid)) node.strOwner = pOwner->pw_name;
    if (const group* pGroup = ::getgrgid(info.st_gid)) node.strGroup = pGroup->gr_name;
    // Drops the file type: a character device's 020660 becomes 0660.
    node.nMode = static_cast<unsigned>(info.st_mode) & kPermissionBits;
    const auto nNow = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    // Counted from the last status change, which a new owner or mode also renews. A clock set back
    // behind that time gives 0, not a negative age.
    node.nAgeSeconds = nNow >= info.st_ctime ? static_cast<long>(nNow - info.st_ctime) : 0;
#else
    // A COM name is there when the system lists it.
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    node.bExists = std::any_of(ports.begin(), ports.end(), [&](const QSerialPortInfo& info) {
        return info.portName().compare(QString::fromStdString(path), Qt::CaseInsensitive) == 0;
    });
#endif
    return node;
}

SLockInfo CHostSystem::Lock(const std::string& systemPath) {
    const std::string directory =
        m_strLockDirectory.empty() ? SystemLockDirectory(systemPath) : m_strLockDirectory;
    return ReadLock(directory, systemPath);
}

std::string CHostSystem::UserName() {
#ifndef _WIN32
    if (const passwd* pUser = ::getpwuid(::getuid())) return pUser->pw_name;
#endif
    // The literal text, not expanded, when the account has no entry; on Windows it is the only
    // answer.
    return "$USER";
}

bool CHostSystem::GroupListsUser(const std::string& group) {
#ifndef _WIN32
    const passwd* pUser = ::getpwuid(::getuid());
    const struct group* pGroup = ::getgrnam(group.c_str());
    if (!pUser || !pGroup) return false;
    // A primary group is recorded with the user and often missing from the group's member list, so
    // it is compared by id first.
    if (pUser->pw_gid == pGroup->gr_gid) return true;
    const std::string user = pUser->pw_name;
    for (char** pMember = pGroup->gr_mem; pMember && *pMember; ++pMember) {
        if (user == *pMember) return true;
    }
#else
    (void)group;
#endif
    return false;
}

// Asks about the running process, where GroupListsUser asks the account database. The two differ
// after a user is added to a group, until the next login.
bool CHostSystem::ProcessHasGroup(const std::string& group) {
#ifndef _WIN32
    const struct group* pGroup = ::getgrnam(group.c_str());
    if (!pGroup) return false;
    if (::getegid() == pGroup->gr_gid) return true;
    const int nCount = ::getgroups(0, nullptr);
    // Zero must stop here too, as a second call with size 0 would only count again.
    if (nCount <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(nCount));
    const int nGot = ::getgroups(nCount, groups.data());
    if (nGot < 0) return false;
    groups.resize(static_cast<std::size_t>(nGot));
    return std::find(groups.begin(), groups.end(), pGroup->gr_gid) != groups.end();
#else
    (void)group;
    return false;
#endif
}

std::vector<SUsbDevice> CHostSystem::UsbDevices() {
    std::vector<SUsbDevice> devices;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(kUsbDevices, error)) {
        const int nVendor = hexValue(readText(entry.path() / "idVendor", 16));
        const int nProduct = hexValue(readText(entry.path() / "idProduct", 16));
        // Interfaces are listed beside the devices but have no idVendor, so their empty text gives
        // -1 and they drop out.
        if (nVendor < 0 || nProduct < 0) continue;
        devices.push_back(
            {nVendor, nProduct, readText(entry.path() / "product", 256), hasTty(entry.path())});
    }
    return devices;
}

// udev reads a file name from the first of these folders that has it; a link to /dev/null there
// masks the others.
std::vector<SUdevRule> CHostSystem::BrailleRules() {
    std::vector<SUdevRule> rules;
    std::set<std::string> seen;
    for (const char* pDir :
         {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"}) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(pDir, error)) {
            const std::string name = entry.path().filename().string();
            // The name is recorded before the mask test below, so that a masked file in an earlier
            // folder also hides its namesakes in later ones.
            if (name.find("brltty") == std::string::npos || !seen.insert(name).second) continue;
            std::error_code resolveError;
            if (fs::canonical(entry.path(), resolveError) == "/dev/null") continue;
            rules.push_back({entry.path().string(), readText(entry.path(), kMaxRuleBytes)});
        }
    }
    return rules;
}

bool CHostSystem::IsRunning(const std::string& command) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // Linux cuts comm to 15 characters, so a longer command never matches. A process that has
        // ended meanwhile reads as empty.
        if (readText(entry.path() / "comm", 64) == command) return true;
    }
    return false;
}

CSerialProbePorts::CSerialProbePorts(std::string lockDirectory)
    : m_strLockDirectory(std::move(lockDirectory)) {}

std::unique_ptr<IPort> CSerialProbePorts::OpenDevice(const std::string& device) {
    auto pPort = std::make_unique<CSerialPort>(nullptr);
    pPort->SetLockDirectory(m_strLockDirectory);
    pPort->Open(device);
    // Open returns nothing, so the state tells whether it worked; a port that is not ready is
    // destroyed on return.
    if (pPort->GetState() != IPort::kStateReady) return nullptr;
    return pPort;
}
