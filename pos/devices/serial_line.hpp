#pragma once
#include <QSerialPort>

#include <functional>
#include <optional>

namespace pos {

/// How a serial line is driven.
struct LineSettings {
    int baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    bool operator==(const LineSettings&) const = default;
};

/// Reads settings such as "4800,e,7,1": baud rate, parity, data bits and stop bits. Empty when they are malformed.
std::optional<LineSettings> parseLineSettings(const QString& text);

/// One serial port, as a scanner or a ticket printer uses it.
class SerialLine {
public:
    enum class Handshake { None, HardwareAndSoftware };

    SerialLine(const QString& device, LineSettings settings, Handshake handshake);

    /// False when the port is missing, busy or refuses the settings.
    bool open();
    void close() { port_.close(); }
    bool isOpen() const { return port_.isOpen(); }
    int dataBits() const { return port_.dataBits(); }

    /// Sends the bytes no faster than the device takes them. False when it fails or stops taking them.
    bool send(const QByteArray& bytes);

    std::function<void(const QByteArray&)> onReceived;

    /// The device went away while open, as when it is unplugged. The port has been closed.
    std::function<void()> onLost;

private:
    bool waitUntilSent();

    QSerialPort port_;
    Handshake handshake_;
};

} // namespace pos
