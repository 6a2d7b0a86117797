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

private:
    std::unique_ptr<IProfileStore> m_pStore;
};

extern CGeneratorApp theApp;
extern CSerialPort thePort;
