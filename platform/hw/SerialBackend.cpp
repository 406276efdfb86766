/*
 * Lists the system's serial ports, opens them with given line settings and moves bytes over them
 * through QSerialPort. Both ways of opening a path, to keep it or just to try it, pass MayOpen
 * first. A port that opens is configured, emptied and handed to a QtSerialConnection, which owns
 * it from then on and closes it when destroyed. A setting that fails is noted in the result and
 * does not stop the open.
 */
#include "platform/hw/SerialBackend.h"

#include "platform/hw/HardwareGuard.h"

#include <QLoggingCategory>
#include <QSerialPort>
#include <QSerialPortInfo>

Q_LOGGING_CATEGORY(lcSerial, "quorix.serial", QtInfoMsg)

namespace qx {

namespace {

class QtSerialConnection : public SerialConnection {
public:
    explicit QtSerialConnection(std::unique_ptr<QSerialPort> port) : m_port(std::move(port)) {}

    bool Write(const BYTE* data, int length, int timeoutMs) override
    {
        qint64 done = 0;
        while (done < length) {
            const qint64 n = m_port->write(reinterpret_cast<const char*>(data) + done, length - done);
            if (n < 0)
                return false;
            done += n;
        }
        // write() may only queue the bytes in QSerialPort's buffer; these waits push them out. The
        // time-out starts anew with each wait, so a long buffer may take longer than timeoutMs in
        // all.
        while (m_port->bytesToWrite() > 0) {
            if (!m_port->waitForBytesWritten(timeoutMs))
                return false;
        }
        return true;
    }

    int Read(BYTE* data, int capacity, int timeoutMs) override
    {
        // Bytes already buffered are returned at once; waiting for new ones first could time out
        // while data lies ready.
        if (m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(timeoutMs)) {
            // Read before clearError(), which resets it: a quiet line gives 0, any other failure
            // -1.
            const bool timedOut = m_port->error() == QSerialPort::TimeoutError;
            m_port->clearError();
            return timedOut ? 0 : -1;
        }
        const qint64 n = m_port->read(reinterpret_cast<char*>(data), capacity);
        return n < 0 ? -1 : int(n);
    }

    void Purge() override
    {
        m_port->clear(QSerialPort::AllDirections);
        m_port->readAll();
    }

private:
    std::unique_ptr<QSerialPort> m_port;
};

QSerialPort::Parity ParityOf(char parity)
{
    switch (parity) {
    case 'E':
    case 'e':
        return QSerialPort::EvenParity;
    case 'O':
    case 'o':
        return QSerialPort::OddParity;
    default:
        return QSerialPort::NoParity;
    }
}

} // namespace

bool QtSerialBackend::MayOpen(const QString& path)
{
    // The ".." test stops a path such as "/dev/pts/../ttyS0", which has the prefix but names a
    // real port, from skipping the gate.
    if (path.startsWith(QStringLiteral("/dev/pts/")) && !path.contains(QStringLiteral("..")))
        return true;
    return HardwareAllowed(QStringLiteral("serial %1").arg(path).toUtf8().constData());
}

std::vector<SerialPortEntry> QtSerialBackend::Ports()
{
    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        ports.push_back({info.systemLocation(), info.portName(),
                         QStringLiteral("%1 (%2)").arg(info.description(), info.portName()), info.description(),
                         info.hasVendorIdentifier()});
    }
    return ports;
}

SerialOpenResult QtSerialBackend::Open(const QString& path, const SerialSettings& settings)
{
    SerialOpenResult result;
    if (!MayOpen(path)) {
        result.error = QStringLiteral("refused");
        return result;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    if (!port->open(QIODevice::ReadWrite)) {
        result.error = port->errorString();
        return result;
    }
    // Takes the error text before clearing it, so that each failed setting reports its own error
    // and not an earlier one.
    auto check = [&](bool ok, const char* call) {
        if (!ok) {
            result.setupFailures.emplace_back(QString::fromLatin1(call), port->errorString());
            port->clearError();
        }
    };
    check(port->setBaudRate(settings.baud), "SetCommState()");
    check(port->setDataBits(QSerialPort::DataBits(settings.dataBits)), "SetCommState()");
    check(port->setParity(ParityOf(settings.parity)), "SetCommState()");
    check(port->setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop), "SetCommState()");
    check(port->setFlowControl(QSerialPort::NoFlowControl), "SetCommState()");
    if (!port->setRequestToSend(true)) {
        // A pseudo-terminal has no modem lines: nothing to be told about.
        qCInfo(lcSerial).noquote() << "RTS not set on" << path << ":" << port->errorString();
        port->clearError();
    }
    // Drops bytes that came in before the settings were in force.
    port->clear(QSerialPort::AllDirections);
    result.connection = std::make_unique<QtSerialConnection>(std::move(port));
    return result;
}

bool QtSerialBackend::Probe(const QString& path)
{
    if (!MayOpen(path))
        return false;
    QSerialPort port;
    port.setPortName(path);
    const bool opened = port.open(QIODevice::ReadWrite);
    port.close();
    return opened;
}

} // namespace qx
