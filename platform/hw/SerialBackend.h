#pragma once
// Serial ports: listing the system's ports and talking to one that is open.
// The link codes against these interfaces; the program uses Qt SerialPort
// (QtSerialBackend), tests a fake list and pseudo-terminals.
//
// An open port is used by the thread that opened it, and only by it (a
// QSerialPort lives on its thread). QtSerialBackend opens paths under
// /dev/pts/ freely and asks qx::HardwareAllowed about any other path: a test
// process never reaches a real port.
#include "platform/WinTypes.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace qx {

// One port as the system lists it.
struct SerialPortEntry {
    QString path;        // e.g. "/dev/ttyUSB0"
    QString portName;    // e.g. "ttyUSB0"
    QString friendly;    // "<description> (<port name>)"
    QString description; // what the driver says it is
    bool usb = false;    // the port has a USB vendor id
};

// The line settings of an open.
struct SerialSettings {
    int baud = 57600;
    char parity = 'N'; // 'N', 'E', 'O'
    int dataBits = 8;
    int stopBits = 1;
};

class SerialConnection {
public:
    virtual ~SerialConnection() = default;
    // Writes the bytes and waits until they have gone; false on an error.
    virtual bool Write(const BYTE* data, int length, int timeoutMs) = 0;
    // Waits up to timeoutMs for bytes and reads at most capacity of them:
    // the count, 0 when nothing came, -1 on an error.
    virtual int Read(BYTE* data, int capacity, int timeoutMs) = 0;
    // Drops what waits to be read or written.
    virtual void Purge() = 0;
};

struct SerialOpenResult {
    std::unique_ptr<SerialConnection> connection; // none: the port could not be opened
    QString error;                                // why not
    // Settings that failed on an open port: the call, and the error text.
    std::vector<std::pair<QString, QString>> setupFailures;
};

class SerialBackend {
public:
    virtual ~SerialBackend() = default;
    virtual std::vector<SerialPortEntry> Ports() = 0;
    // Opens the port for reading and writing with the settings and RTS on
    // (a port without modem lines, a pseudo-terminal, is only logged). On
    // the calling thread, which alone uses the connection.
    virtual SerialOpenResult Open(const QString& path, const SerialSettings& settings) = 0;
    // Whether the port can be opened now (it is opened and closed again).
    virtual bool Probe(const QString& path) = 0;
};

// The system's ports through Qt SerialPort.
class QtSerialBackend : public SerialBackend {
public:
    std::vector<SerialPortEntry> Ports() override;
    SerialOpenResult Open(const QString& path, const SerialSettings& settings) override;
    bool Probe(const QString& path) override;

    // Whether a path may be opened here: a pseudo-terminal, or what the
    // hardware gate admits.
    static bool MayOpen(const QString& path);
};

} // namespace qx
