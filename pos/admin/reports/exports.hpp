#pragma once
#include "ground/export/listing.hpp"
#include "pos/admin/reports/reading.hpp"
#include "schema/document_key.hpp"

// The rows of the supervisor's exports, built without asking anything, in the layouts that the programs that read
// these files expect: names, order and widths of the columns stay as they are.
namespace pos {

/// What a long export tells the operator as it reads, and how it hears that it is to stop.
struct Progress {
    std::function<void(const QString& text)> show = [](const QString&) {};
    std::function<bool()> cancelled = [] { return false; };
};

/// One row per document, currency of its lines and payment means, then a total row for pesos and one for dollars.
listing::Listing discriminatedDaySummary(db::Database& database, Days days, Branches branches);

/// The tickets of the branches: their sales per payment means and line currency ("VEN"), then their papers ("PAP").
listing::Listing completeDaySummary(db::Database& database, Days days, Branches branches);

/// The payment papers of the confirmed tickets, in order of paper number. A cancel keeps the rows read so far.
listing::Listing paymentPapers(db::Database& database, Days days, Branches branches, const Progress& progress = {});

/// The collections taken at the tills on a day.
listing::Listing tillInterventions(db::Database& database, QDate day, Branches branches);

/// Net, VAT and total per selling user, in pesos and in dollars, over every branch.
listing::Listing salesPerUser(db::Database& database, Days days);

/// The confirmed and picked-up orders of a day, line by line, with the ticket that took each one over.
listing::Listing preInvoicing(db::Database& database, QDate day, Branches branches, const Progress& progress = {});

/// The ticket, else any document, whose lines took the order over; empty when none did.
std::optional<DocumentKey> ticketThatTookOrder(db::Database& database, const DocumentKey& order);

// The headers that the tills recorded, whatever their type and status.
listing::Listing rollOperations(db::Database& database, const QString& series, int number,
                                const Progress& progress = {});
listing::Listing workstationOperations(db::Database& database, const QString& workstation, QDate day,
                                       const Progress& progress = {});
listing::Listing documentOperations(db::Database& database, const DocumentKey& document, const Progress& progress = {});

} // namespace pos
