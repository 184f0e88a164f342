#pragma once
#include "pos/till/till.hpp"

#include <QByteArray>

/// Where a printed template goes: the ticket printer on its serial port when the output begins "COM", and the
/// system's printer otherwise.
namespace pos::templates {

inline bool toSerialPort(const QString& output) {
    return output.startsWith(u"COM", Qt::CaseInsensitive);
}

class Output {
public:
    Output(Till& till, QString output) : till_(till), output_(std::move(output)) {}

    void send(const QByteArray& text);
    /// A sale's document, which on the system's printer starts on a new line when the setting `impresion` begins "?".
    void sendDocument(const QByteArray& text);
    /// The intervention template prints in parts, each followed by its message to the cashier.
    void sendInParts(const QByteArray& text);

private:
    void sendPart(QByteArray& part);

    Till& till_;
    QString output_;
};

} // namespace pos::templates
