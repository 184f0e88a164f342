#pragma once
#include <QStringView>

#include <array>

// The receivables tell a debit from a credit by how a document's type begins, and their steps do so each by a rule
// of its own. The rules are alike and not the same, and each is right where it stands: they stand here once,
// side by side, so that none is taken for another and merged into it.
namespace noctar {

/// What a customer's balance counts: the debits that add to the debt, and the credits that take from it.
inline constexpr std::array<QStringView, 3> balanceDebits{u"FC", u"DC", u"DEV"};
inline constexpr std::array<QStringView, 4> balanceCredits{u"N", u"PAG", u"SEÑ", u"CCD"};

/// Whose pending amount is worked out again from its due dates (a debit), or from what it has left to apply (a credit).
inline constexpr std::array<QStringView, 3> pendingDebits{u"FC", u"DC", u"DE"};
inline constexpr std::array<QStringView, 4> pendingCredits{u"NC", u"SE", u"PA", u"CC"};

/// The debits that give back in money what a credit note owes the customer: a credit note applied to one is bounded by
/// what it has left to apply, and the lines that it credits are those of the invoice that it names.
inline constexpr std::array<QStringView, 1> refundsOfCreditNotes{u"DE"};

/// The debits to whose due dates an application of another document is recorded.
inline constexpr std::array<QStringView, 3> appliedDebits{u"FC", u"DC", u"DEVO"};

/// What pays a document of a capital folder in capital: a payment, a collection, or a refund, which pays it back.
inline constexpr std::array<QStringView, 3> capitalPayments{u"PA", u"CC", u"DEVO"};
/// The earlier credits that an invoice of a capital folder uses up, as a payment in capital.
inline constexpr std::array<QStringView, 2> capitalCredits{u"PA", u"CC"};

} // namespace noctar
