// SPDX-License-Identifier: MIT
// kolvane-ctl-baseline: the least a Qt Core + SerialPort program does for the exchanges that
// kolvane-ctl makes, the yardstick for its speed. Nothing is shown, converted or checked beyond
// what ends a wait.
//   kolvane-ctl-baseline PATH status     the status query and its 11-byte record
//   kolvane-ctl-baseline PATH sweep N    N frequency commands, each with its acknowledgement
#include <QCoreApplication>
#include <QSerialPort>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWaitMs = 1000;
constexpr qint64 kRecordLength = 11;
constexpr char kAck = static_cast<char>(0xD3);
constexpr char kRecordStart = static_cast<char>(0xD2);

bool open(QSerialPort& port, const char* pPath) {
    port.setPortName(QString::fromLocal8Bit(pPath));
    return port.open(QIODevice::ReadWrite) && port.setBaudRate(QSerialPort::Baud19200) &&
           port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity) &&
           port.setStopBits(QSerialPort::OneStop) &&
           port.setFlowControl(QSerialPort::NoFlowControl);
}

bool status(QSerialPort& port) {
    port.clear(QSerialPort::Input);
    port.write("?", 1);
    port.flush();
    QByteArray record;
    while (record.size() < kRecordLength) {
        if (!port.waitForReadyRead(kWaitMs)) return false;
        record += port.readAll();
    }
    return record.at(0) == kRecordStart;
}

bool sweep(QSerialPort& port, int nSteps) {
    for (int i = 0; i < nSteps; ++i) {
        const char command[] = {'S', 0x00, 0x16, static_cast<char>(0xF0 + (i % 2))};
        port.write(command, sizeof command);
        port.flush();
        QByteArray reply;
        do {
            if (!port.waitForReadyRead(kWaitMs)) return false;
            reply = port.readAll();
        } while (reply.isEmpty() || reply.back() != kAck);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("usage: kolvane-ctl-baseline PATH status | PATH sweep N\n", stderr);
        return 2;
    }
    QSerialPort port;
    if (!open(port, argv[1])) return 3;
    if (std::strcmp(argv[2], "status") == 0) return status(port) ? 0 : 1;
    if (std::strcmp(argv[2], "sweep") == 0 && argc > 3) {
        return sweep(port, std::atoi(argv[3])) ? 0 : 1;
    }
    return 2;
}
