#pragma once
#include "ground/core/operator.hpp"
#include "ground/report/printer.hpp"

#include <stdexcept>

namespace tools {

/// For a tool that asks nobody and prints nothing: a message that would need a reader is thrown.
struct Unattended final : Operator, report::Printer {
    Answer show(const Message& message) override { throw std::runtime_error(message.text.toStdString()); }
    void showStatus(const QString& /*text*/) override {}
    void notify(const QString& /*text*/) override {}
    std::optional<QString> print(const report::Document& /*document*/, const QString& /*printerName*/) override {
        return "there is no printer";
    }
};

} // namespace tools
