#pragma once

#include <memory>
#include <string>

class CSerialPort;
class IProfileStore;

// The application object: names the settings store and runs the main window once.
class CGeneratorApp {
public:
    CGeneratorApp();
    ~CGeneratorApp();
    // Runs the whole life of the main window; returns FALSE, so no loop of its own follows.
    bool InitInstance();
    // The device of port number nPort: a "Ports" override from the settings, or the default.
    std::string PortDevice(int nPort);
    // The port of the command line (a number or a device path), used for this run only.
    void SetPortArgument(std::string portArgument) { m_strPortArgument = std::move(portArgument); }
    // The process's exit status once InitInstance has returned.
    int ExitCode() const { return m_nExitCode; }

private:
    IProfileStore& Store();

    std::unique_ptr<IProfileStore> m_pStore;
    std::unique_ptr<IProfileStore> m_pRunStore;  // the command line's port over m_pStore
    std::string m_strPortArgument;
    int m_nExitCode = 0;
};

extern CGeneratorApp theApp;
extern CSerialPort thePort;
