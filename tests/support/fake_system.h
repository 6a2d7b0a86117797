// SPDX-License-Identifier: MIT
#pragma once

// The system behind the device list and the diagnosis, as a test fills it.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devices/generator_search.h"
#include "devices/serial_device.h"
#include "devices/system_probe.h"
#include "tests/support/fake_port.h"

// Fakes for the device list, the system probe and the opening of ports, all answering from public
// members that a test fills first. The probe and the port source look things up by name, and a
// lookup never adds an entry. The probe answers an unknown name with a default value, the port
// source with null. Ports stay in the test's hands: the caller gets only a view of them.
class CFakeCatalog : public IDeviceCatalog {
public:
    std::vector<SSerialDevice> PresentDevices() override { return m_devices; }
    std::vector<SSerialDevice> m_devices;
};

class CFakeSystemProbe : public ISystemProbe {
public:
    // A node that exists, resolving to systemPath ("" for itself).
    SDeviceNode& AddNode(const std::string& path, const std::string& systemPath = "") {
        // Adding a path again reuses its node and resets just the two fields below. The reference
        // stays good while other nodes are added, since a map doesn't move its elements, so the
        // test can go on to fill in the rest.
        SDeviceNode& node = m_nodes[path];
        node.bExists = true;
        node.strSystemPath = systemPath.empty() ? path : systemPath;
        return node;
    }

    SDeviceNode Node(const std::string& path) override {
        const auto it = m_nodes.find(path);
        if (it != m_nodes.end()) return it->second;
        SDeviceNode missing;
        missing.strSystemPath = path;
        return missing;
    }
    // The path is looked up as given, without going through m_nodes. For a node added as "/dev/a"
    // resolving to "/dev/b", a caller passing the resolved path finds only a lock stored under
    // "/dev/b".
    SLockInfo Lock(const std::string& systemPath) override {
        const auto it = m_locks.find(systemPath);
        return it == m_locks.end() ? SLockInfo{} : it->second;
    }
    std::string UserName() override { return m_strUser; }
    bool GroupListsUser(const std::string& group) override { return m_listedIn.count(group) != 0; }
    bool ProcessHasGroup(const std::string& group) override {
        return m_processGroups.count(group) != 0;
    }
    std::vector<SUsbDevice> UsbDevices() override { return m_usb; }
    std::vector<SUdevRule> BrailleRules() override { return m_rules; }
    bool IsRunning(const std::string& command) override { return m_running.count(command) != 0; }

    std::map<std::string, SDeviceNode> m_nodes;
    std::map<std::string, SLockInfo> m_locks;
    std::string m_strUser = "ada";
    // The two group sets are separate because a user just added to a group is listed there while
    // processes already running still lack it.
    std::set<std::string> m_listedIn, m_processGroups, m_running;
    std::vector<SUsbDevice> m_usb;
    std::vector<SUdevRule> m_rules;
};

// Hands out the test's ports by device name, recording every open.
class CFakeProbePorts : public IProbePorts {
public:
    std::unique_ptr<IPort> OpenDevice(const std::string& device) override {
        // Recorded before the lookup, so failed attempts show up too.
        m_opened.push_back(device);
        const auto it = m_ports.find(device);
        if (it == m_ports.end()) return nullptr;
        // The view refers to the port inside m_ports, so that entry must outlive it. Open isn't
        // called here: the port's state is whatever the test left, kStateNoPort by default.
        return std::make_unique<CPortView>(it->second);
    }
    std::map<std::string, CFakePort> m_ports;
    std::vector<std::string> m_opened;

private:
    // The search owns what it opens; the test keeps the port to look at it afterwards.
    class CPortView : public IPort {
    public:
        explicit CPortView(CFakePort& port) : m_port(port) {}
        void Open(const std::string& device) override { m_port.Open(device); }
        EState GetState() const override { return m_port.GetState(); }
        std::span<const std::uint8_t> Read() override { return m_port.Read(); }
        void Write(std::span<const std::uint8_t> bytes) override { m_port.Write(bytes); }

    private:
        CFakePort& m_port;
    };
};
