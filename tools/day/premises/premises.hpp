#pragma once
#include "ground/db/source.hpp"

#include <QDir>

/// The shop in which a simulated day takes place: the demo's, with as many tills as are wanted.
namespace day {

inline constexpr const char* password = "DEMO";
inline constexpr const char* supervisor = "MARTA";
inline constexpr const char* server = "SERVIDOR";
inline constexpr int mostTills = 200;
/// The exit status of a day's till that an error of the database ended, as it ends Tillor.
inline constexpr int endedOnADatabaseError = 3;
/// How a day's till begins the line that tells the day how long it stood by for the server, in milliseconds.
inline constexpr const char* stoodBy = "stood-by";
/// How a day's till begins the line that names a sale that its login told it had voided as unfinished:
/// "voided TICKAA 7".
inline constexpr const char* voidedAtLogin = "voided";
/// How a day's till begins the line that names a ticket that was pending as its cashier set about settling what it had
/// pending, "pending TICKAA 7", which it writes at once: a kill may end the job that settles it.
inline constexpr const char* pendingAsSettled = "pending";
/// The line with which a day's till tells that it ended holding vouchers that it could not note, on a disk still full,
/// for its next start to print.
inline constexpr const char* heldForNextStart = "held";
/// The folder in which the tills write what they are doing (`statefolder`), below the shop's folder: a disk of its own,
/// as each till's is in a shop, which a full disk or a power cut reaches too.
QString stateFolderOf(const QDir& folder);
/// The file in which a till names the sale whose lines it is entering, in the state folder, as Tillor names it.
QString unfinishedSaleFile(const QDir& folder, int till);

// Tills are numbered from 1. Each has its workstation, a cashier and a vendor.
QString workstationOf(int till);
QString cashierOf(int till);
int cashierCodeOf(int till);
QString vendorOf(int till);

/// Fills an empty database, and writes the settings files and the certificate into `folder`.
void furnish(const db::Source& source, const QDir& folder, int tills, const QString& pdfFolder);

/// What the shop's billing does while the tills sell: an order for each customer who owes instalments of invoices on
/// credit, naming them, which the tills then collect. Returns how many it issued.
int billCustomers(const db::Source& source);

} // namespace day
