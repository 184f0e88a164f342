#pragma once

#include "ground/cfe/element.hpp"
#include "pos/fiscal/cfe_kind.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "schema/customers.hpp"

namespace pos {

/// The buyer as a CFE names him: from his account, or from what the cashier typed when the account has no RUT.
struct Receptor {
    CustomerCategory category = CustomerCategory::None;
    QString taxId;
    QString identityCard; ///< the account's with its check digit, or else what was typed
    QString name;
    QString address;
    QString city;
    QString department;
    QString country;
    QString countryCode;

    /// Whether `taxId` is a business's, at home or abroad.
    bool isBusiness() const;
    bool isAbroad() const;
    /// Why a CFE of that kind cannot be made out to him, in words for the cashier; empty when it can.
    QString objection(CfeKind kind) const;
    void fill(cfe::Element& receptor, CfeKind kind) const;
};

Receptor readReceptor(Context& context, const FiscalDocument& document);

/// The supplier on whose account a document sells.
struct Principal {
    QString taxId;
    QString name;
    QString countryCode;

    void fill(cfe::Element& complement, const Issuer& issuer) const;
};

/// Empty when the document names no supplier that is on record.
std::optional<Principal> readPrincipal(Context& context, const FiscalDocument& document);

} // namespace pos
