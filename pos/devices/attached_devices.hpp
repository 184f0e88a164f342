#pragma once
#include "ground/core/context.hpp"
#include "pos/devices/serial_line.hpp"
#include "pos/till/devices.hpp"

#include <memory>

namespace pos {

/// The devices that a till's settings name.
///
/// `scanner` and `impresora` name a serial port as "COM1" to "COM9", and `scannerset` and `printerset` say how it is
/// driven. A setting `COM1` gives the device behind that name; it is /dev/ttyS0 otherwise. A scanner that acts as a
/// keyboard needs none of this.
class AttachedDevices final : public Devices {
public:
    /// Queues what the scanner read behind the keys already typed; "\r" is Enter, and no other control comes. It must
    /// return without running a screen.
    using Keyboard = std::function<void(const QString&)>;

    /// Opens nothing yet. A setting that cannot be used leaves its device out and says so on the message strip.
    AttachedDevices(Context& context, Keyboard keyboard);

    void openScanner() override;
    bool closeScanner() override;
    void sendToTicketPrinter(const PrintJob& job) override;
    void printUnformatted(const PrintJob& job, const QString& printer = {}) override;

private:
    std::unique_ptr<SerialLine> openSerialLine(const QString& portKey, const QString& lineKey, const QString& usualLine,
                                               SerialLine::Handshake handshake);
    void typeScanned(const QByteArray& bytes);
    void reportScannerDown();

    Context& context_;
    Keyboard keyboard_;
    std::unique_ptr<SerialLine> scanner_; ///< null when there is none; likewise the printer
    std::unique_ptr<SerialLine> printer_;
    int scannerHolders_ = 0;
    bool scannerDown_ = false;
    char lastScanned_ = 0;
};

} // namespace pos
