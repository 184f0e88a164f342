#include "pos/devices/serial_line.hpp"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <array>
#include <chrono>

#include <sys/ioctl.h>
#include <termios.h>

namespace pos {
namespace {

using namespace std::chrono_literals;

/// What is handed to the port before waiting for it to leave, so that a slow printer is not overrun.
constexpr qsizetype burstSize = 500;

/// A device that takes nothing for this long is off, out of paper or unplugged.
constexpr auto stallLimit = 3s;
constexpr int pollMilliseconds = 5;

/// Qt offers the two kinds of flow control only as alternatives.
bool addSoftwareFlowControl(int descriptor) {
    termios line{};
    if (tcgetattr(descriptor, &line) != 0)
        return false;
    line.c_iflag |= IXON | IXOFF;
    return tcsetattr(descriptor, TCSANOW, &line) == 0;
}

qint64 bytesInDriver(int descriptor) {
    int count = 0;
    return ioctl(descriptor, TIOCOUTQ, &count) == 0 ? count : 0;
}

} // namespace

std::optional<LineSettings> parseLineSettings(const QString& text) {
    static const QRegularExpression form(R"(^([1-9]\d{1,6}),([NEOSM]),([5-8]),(1|1\.5|2)$)");
    constexpr QStringView parityLetters = u"NEOSM";
    constexpr std::array parities{QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
                                  QSerialPort::SpaceParity, QSerialPort::MarkParity};

    const QRegularExpressionMatch match = form.match(text.toUpper().remove(' '));
    if (!match.hasMatch())
        return std::nullopt;
    const QString stopBits = match.captured(4);
    return LineSettings{
        .baudRate = match.captured(1).toInt(),
        .parity = parities.at(static_cast<std::size_t>(parityLetters.indexOf(match.captured(2)))),
        .dataBits = static_cast<QSerialPort::DataBits>(match.captured(3).toInt()),
        .stopBits =
            stopBits == "1.5" ? QSerialPort::OneAndHalfStop : static_cast<QSerialPort::StopBits>(stopBits.toInt()),
    };
}

SerialLine::SerialLine(const QString& device, LineSettings settings, Handshake handshake)
    : port_(device), handshake_(handshake) {
    port_.setBaudRate(settings.baudRate);
    port_.setParity(settings.parity);
    port_.setDataBits(settings.dataBits);
    port_.setStopBits(settings.stopBits);
    port_.setFlowControl(handshake == Handshake::None ? QSerialPort::NoFlowControl : QSerialPort::HardwareControl);

    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
        const QByteArray bytes = port_.readAll();
        if (onReceived)
            onReceived(bytes);
    });
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError error) {
        const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
        if (!lost || !port_.isOpen())
            return;
        close();
        if (onLost)
            onLost();
    });
}

bool SerialLine::open() {
    if (port_.isOpen())
        return true;
    if (!port_.open(QIODevice::ReadWrite))
        return false;
    port_.clear(QSerialPort::Input); // what came while it was closed was meant for no screen
    if (handshake_ == Handshake::HardwareAndSoftware && !addSoftwareFlowControl(port_.handle()))
        close();
    return port_.isOpen();
}

bool SerialLine::send(const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size(); sent += burstSize) {
        if (port_.write(bytes.mid(sent, burstSize)) < 0 || !waitUntilSent()) {
            // What is left would make closing the port wait for it, and would come out before the next ticket.
            if (port_.isOpen())
                port_.clear(QSerialPort::Output);
            return false;
        }
    }
    return true;
}

bool SerialLine::waitUntilSent() {
    QDeadlineTimer patience(stallLimit);
    qint64 unsent = burstSize;
    while (port_.isOpen() && !patience.hasExpired()) {
        if (port_.bytesToWrite() > 0)
            port_.waitForBytesWritten(pollMilliseconds);
        const qint64 left = port_.bytesToWrite() + bytesInDriver(port_.handle());
        if (left == 0)
            return port_.isOpen();
        if (left < unsent)
            patience.setRemainingTime(stallLimit);
        unsent = left;
        QThread::msleep(pollMilliseconds);
    }
    return false;
}

} // namespace pos
