#pragma once
#include "pos/till/till.hpp"

/// Where a printed template goes: the ticket printer on its serial port when the output begins "COM", and the
/// system's printer otherwise.
namespace pos::templates {

inline bool toSerialPort(const QString& output) {
    return output.startsWith(u"COM", Qt::CaseInsensitive);
}

class Output {
public:
    Output(Till& till, QString output) : till_(till), output_(std::move(output)) {}

    void send(const PrintJob& job);
    /// A sale's document, which on the system's printer starts on a new line when the setting `impresion` begins "?".
    void sendDocument(const PrintJob& job);
    /// The intervention template prints in parts, each followed by its message to the cashier.
    void sendInParts(const PrintJob& job);

private:
    void sendPart(PrintJob& part);

    Till& till_;
    QString output_;
};

} // namespace pos::templates
