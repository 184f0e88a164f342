#pragma once
#include <QString>

#include <stdexcept>

namespace noctar {

/// The sale in hand cannot be posted. Whoever opened its transaction lets it roll back and audits the reason.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& reason) : std::runtime_error(reason.toStdString()) {}

    QString reason() const { return QString::fromUtf8(what()); }
};

} // namespace noctar
