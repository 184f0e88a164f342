#pragma once

// The supervisor's screens over the sales of every till.
namespace pos {

struct Till;

/// The documents of the cash sessions of one day: shows their lines and payments, resumes them and corrects payments.
void reviewDaySales(Till& till);

/// The pending tickets of every session and branch, to be picked up here.
void listAllPendingTickets(Till& till);

} // namespace pos
