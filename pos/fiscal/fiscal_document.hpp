#pragma once

#include "pos/fiscal/cfe_kind.hpp"
#include "pos/fiscal/lookups.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/sale_line.hpp"

namespace pos {

/// A line with what the catalogue says of its product; blank where the catalogue says nothing.
struct DescribedLine : SaleLine {
    QString description;
    QString alternativeCode;
    QString unit; ///< at most four letters
};

struct Issuer {
    QString rut;
    QString name;
    QString address;
    QString city;
    QString department;
    QString telephone;
    QString resolution; ///< the one that admitted it to electronic invoicing
};

/// A stored invoice or credit note with everything that both its CFE and its voucher are made from.
struct FiscalDocument {
    SaleHeader header;
    std::vector<DescribedLine> lines; ///< of every kind, in the order of sale
    QDate issued;
    int supplier = 0; ///< the creditor on whose account it sells; 0 for the company's own goods
    bool onCredit = false;
    QString currencyCode;   ///< the tax authority's
    QString currencySymbol; ///< as the voucher prints it
    Issuer issuer;
    Authorisation authorisation;
    prices::VatClasses vat;
    QString digest; ///< of its signed CFE; empty until it has one
};

std::optional<FiscalDocument> readFiscalDocument(Context& context, const DocumentKey& key);

/// What a document read before its signing becomes once `signedCfe` is stored as its CFE, as reading it again would
/// find it: of the type that its CFE states, with the CFE's digest.
void recordSignature(FiscalDocument& document, const QString& signedCfe, const QString& digest);

/// The lines that a document's CFE lists and counts, in the order of sale.
std::vector<DescribedLine> billedLines(const FiscalDocument& document);

/// The document's money as its CFE of that kind states it: what the cashier asks for, the voucher prints and the QR
/// code carries.
prices::DocumentTotals totalsOf(const FiscalDocument& document, CfeKind kind);
/// The same, for the kind of the CFE that the document has or will have.
prices::DocumentTotals totalsOf(const FiscalDocument& document);
/// The same for lines that are still a ticket's, for a document of a type that is issued on a day.
prices::DocumentTotals totalsOf(Context& context, const QString& type, const SaleLines& lines, QDate day);

} // namespace pos
