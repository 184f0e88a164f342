#pragma once
#include "pos/sale/document/sale.hpp"
#include "schema/payments.hpp"
#include "tools/shop/shop.hpp"

/// Stores a sale as a till would have left it. The last word of the chain says how far it got.
///
///     DocumentKey ticket = StoredSale(till, till.session).sells(100, 2, "100.00").paid(paper::cash, 244).confirmed();
class StoredSale {
public:
    /// A sale to the general public at the main branch. The type is a bare code: "TICK", "PEDI" or "DEVM".
    StoredSale(Context& context, const QString& session, const QString& type = "TICK");

    StoredSale& to(int customer, const pos::InvoiceData& invoiceData = {});
    /// Before any line.
    StoredSale& atBranch(int branch);

    /// Goods for cash at 22 % VAT; the price is without it.
    StoredSale& sells(qint64 product, seed::Amount quantity, seed::Amount price, int currency = nationalCurrency);
    /// The same in pesos, under a due-date profile.
    StoredSale& finances(qint64 product, seed::Amount quantity, seed::Amount price, int profile);
    /// Takes a collection order in, and marks it collected.
    StoredSale& collects(const DocumentKey& order);
    StoredSale& line(const pos::SaleLine& line);
    /// After the first line. Without a number, the rows are numbered from 1.
    StoredSale& paid(const QString& paper, seed::Amount amount, int currency = nationalCurrency,
                     const QString& number = {}, int issuer = 0);

    /// Lines and no header.
    DocumentKey entered() const { return document_.key; }
    DocumentKey recorded();
    /// An order that waits to be picked up.
    DocumentKey waiting();
    /// A ticket with its fiscal documents.
    DocumentKey pending();
    /// Handed over to the daemon, though unsigned.
    DocumentKey confirmed();

private:
    Context& context_;
    pos::OpenDocument document_;
    pos::SaleHeader header_;
    int payments_ = 0;
};

/// A waiting collection order, as the program that issues them writes it.
DocumentKey storeCollectionOrder(Context& context, int number, int customer, seed::Amount amount,
                                 int currency = nationalCurrency);

/// These throw when there is no such header.
pos::SaleHeader storedHeader(Context& context, const DocumentKey& document);
SaleStatus statusOf(Context& context, const DocumentKey& document);

/// In key order.
std::vector<DocumentKey> fiscalDocumentsOf(Context& context, const DocumentKey& ticket);
/// The kinds of a document's lines as their stored letters: "VVAR".
QString lineKindsOf(Context& context, const DocumentKey& document);

void PrintTo(const DocumentKey& key, std::ostream* out);
