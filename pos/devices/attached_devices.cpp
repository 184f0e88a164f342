#include "pos/devices/attached_devices.hpp"

#include "pos/devices/raw_printing.hpp"

#include <utility>

namespace pos {
namespace {

constexpr const char* serialFailure = "Error de comunicación con el puerto serial";

} // namespace

AttachedDevices::AttachedDevices(Context& context, Keyboard keyboard)
    : context_(context), keyboard_(std::move(keyboard)),
      scanner_(openSerialLine("scanner", "scannerset", "4800,e,7,1", SerialLine::Handshake::None)),
      printer_(openSerialLine("impresora", "printerset", "9600,n,8,1", SerialLine::Handshake::HardwareAndSoftware)) {
    if (scanner_) {
        scanner_->onReceived = [this](const QByteArray& bytes) { typeScanned(bytes); };
        scanner_->onLost = [this] { reportScannerDown(); };
    }
}

std::unique_ptr<SerialLine> AttachedDevices::openSerialLine(const QString& portKey, const QString& lineKey,
                                                            const QString& usualLine, SerialLine::Handshake handshake) {
    const Settings& settings = context_.settings;
    if (!settings.is(portKey, "COM"))
        return nullptr;

    const QString port = settings.getLocals(portKey).left(4);
    const int number = port.back().digitValue();
    const QString chosenLine = settings.getLocals(lineKey);
    const std::optional<LineSettings> line = parseLineSettings(chosenLine.isEmpty() ? usualLine : chosenLine);
    if (number < 1 || !line) {
        context_.person.notify("El valor de " + (line ? portKey : lineKey) + " no es válido");
        return nullptr;
    }
    const QString device = settings.verbatim(port);
    return std::make_unique<SerialLine>(device.isEmpty() ? "/dev/ttyS" + QString::number(number - 1) : device, *line,
                                        handshake);
}

void AttachedDevices::openScanner() {
    ++scannerHolders_;
    if (!scanner_)
        return;
    if (scanner_->open())
        scannerDown_ = false;
    else
        reportScannerDown();
}

bool AttachedDevices::closeScanner() {
    if (scannerHolders_ == 0)
        return false;
    if (--scannerHolders_ == 0 && scanner_)
        scanner_->close();
    return true;
}

void AttachedDevices::typeScanned(const QByteArray& bytes) {
    QString keys;
    for (const char byte : bytes) {
        // A scanner ends a code with CR, LF or both, and any of them is one Enter.
        const char previous = std::exchange(lastScanned_, byte);
        if (byte == '\n' && previous == '\r')
            continue;
        // Any other control that a label carries, a Tab or an Esc, would be a key of the screen's rather than a letter
        // of the code.
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\r' || byte == '\n')
            keys += u'\r';
        else if (code >= 0x20 && code != 0x7F)
            keys += QLatin1Char(byte);
    }
    if (!keys.isEmpty())
        keyboard_(keys);
}

void AttachedDevices::reportScannerDown() {
    // Every sale opens the port again. Once is enough to hear that it is not there.
    if (!std::exchange(scannerDown_, true))
        context_.person.notify(serialFailure);
}

void AttachedDevices::sendToTicketPrinter(const PrintJob& job) {
    if (!printer_ || job.isEmpty())
        return;
    // The port is held only while printing: a card terminal may print its vouchers through it too.
    const bool sent = printer_->open() && printer_->send(job.bytes(printer_->dataBits()));
    printer_->close();
    if (!sent)
        context_.person.notify(serialFailure);
}

void AttachedDevices::printUnformatted(const PrintJob& job, const QString& printer) {
    if (!printRawBytes(context_, job.bytes(), printer))
        context_.person.notify("No se pudo enviar el texto a la impresora");
}

} // namespace pos
