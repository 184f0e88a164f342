#pragma once
#include "pos/till/print_job.hpp"

#include <QString>

namespace pos {

/// The scanner and the raw printers of a till. As it stands it is a till that has none: nothing happens.
/// A device that fails says so on the message strip and the work goes on.
class Devices {
public:
    virtual ~Devices() = default;

    /// The serial scanner types into the screen while it has been opened more often than closed.
    /// Screens use ScannerOn and ScannerOff, which keep the two in pairs.
    virtual void openScanner() {}

    /// False when it was not open.
    virtual bool closeScanner() { return false; }

    /// Sends the job's bytes to the serial ticket printer.
    virtual void sendToTicketPrinter(const PrintJob& /*job*/) {}

    /// Sends the job's bytes unformatted, as one job, to a printer of the system: the default one unless `printer`
    /// names another.
    virtual void printUnformatted(const PrintJob& /*job*/, const QString& /*printer*/ = {}) {}
};

/// Lets the scanner type for as long as it lives.
class ScannerOn {
public:
    explicit ScannerOn(Devices& devices) : devices_(devices) { devices_.openScanner(); }
    ~ScannerOn() { devices_.closeScanner(); }
    Q_DISABLE_COPY_MOVE(ScannerOn)

private:
    Devices& devices_;
};

/// Suspends the calling screen's ScannerOn for as long as it lives, so that no barcode is taken for a quantity.
class ScannerOff {
public:
    explicit ScannerOff(Devices& devices) : devices_(devices), wasOpen_(devices.closeScanner()) {}
    ~ScannerOff() {
        if (wasOpen_)
            devices_.openScanner();
    }
    Q_DISABLE_COPY_MOVE(ScannerOff)

private:
    Devices& devices_;
    bool wasOpen_;
};

} // namespace pos
