#pragma once
#include "pos/sale/payment/balance.hpp"

#include <optional>

namespace pos {

struct Till;

/// Lets the cashier choose a kind of instrument other than cash. Gives its code.
std::optional<QString> choosePaperType(Till& till);

enum class PaperEntry {
    New,    ///< only the type and the currency are given; a card goes through the terminal, if the till has one
    Change, ///< every field starts as the recorded row has it
};

/// Asks for the data of one instrument, and records nothing. Empty when the dialog is left, or the card refused.
/// Once the terminal has charged a card, that payment comes back however the dialog is closed.
std::optional<PaymentRow> askPaper(Till& till, const DocumentKey& ticket, const Equivalents& missing,
                                   PaymentRow instrument, PaperEntry entry);

} // namespace pos
