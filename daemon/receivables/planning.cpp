#include "daemon/receivables/planning.hpp"

#include "ground/core/text.hpp"
#include "schema/documents.hpp"
#include "schema/payments.hpp"

#include <algorithm>

namespace noctar {
namespace {

/// Whether part of an invoice was paid on the day of its issue under a profile.
bool hadDownPayment(Context& context, const DocumentKey& invoice, const db::Row& header, int profile) {
    return header[DOCUME.DocuPend].rounded(1) < header[DOCUME.DocuTotal].rounded(1) &&
           rowsOf(context, invoice)
               .where(VENCIM.DocuFchVto == header[DOCUME.DocuFchEmi] && VENCIM.DocuPagado > 0)
               .where(VENCIM.VencPlazCo == profile)
               .exists();
}

} // namespace

// A profile's terms are reference rows that no posting writes, and every sale of a batch asks for the same few.
QString paymentClassOf(Books& books, int profile) {
    const std::optional<db::Row>& terms = books.find(PERFIL, profile);
    if (!terms)
        return {};
    const std::optional<db::Row>& medium = books.find(KMPAG, (*terms)[PERFIL.MPagCod]);
    return medium ? (*medium)[KMPAG.MPagClase] : QString();
}

DueDatePlan::DueDatePlan(Books& books, DocumentKey document, int customer, QDate date)
    : books_(books), context_(books.context), document_(std::move(document)), customer_(customer), date_(date) {}

void DueDatePlan::planLine(const PlannedLine& line) {
    if (!document_.isCreditNote() || !line.credited.isNumbered()) {
        spread(line, document_, false);
        return;
    }
    const std::optional<db::Row> invoice = context_.db.find(DOCUME, line.credited.type, line.credited.number);
    if (invoice) {
        const Decimal owed = (*invoice)[DOCUME.DocuPend] - plannedUnder(line.credited);
        if (owed.rounded(1) + 1 < line.amount.rounded(1))
            return;
    }
    spread(line, line.credited, invoice && hadDownPayment(context_, line.credited, *invoice, line.profile));
}

void DueDatePlan::spread(const PlannedLine& line, const DocumentKey& owner, bool skipDownPayment) {
    const Profile& terms = profile(line.profile);
    const QString dueType = text::leftAligned(line.priority, 2) + terms.paymentClass;
    Decimal percentage;
    Decimal planned;
    for (const Instalment& instalment : terms.instalments) {
        if (instalment.percentage <= 0)
            break;
        if (skipDownPayment && instalment.days == 0)
            continue;
        percentage += instalment.percentage;
        // Each instalment is whole cents, and the one that completes the hundred takes the rest, so that the
        // instalments add up to the document.
        const bool takesTheRest = percentage >= 100;
        const Decimal amount =
            takesTheRest ? line.amount - planned : (line.amount * instalment.percentage / 100).rounded(2);
        planned += amount;
        const QDate date =
            dueDate(terms.type, date_, instalment.days, terms.type == TermType::ByClosing ? statement() : Statement());
        add({owner, {date, dueType, line.profile}, amount});
    }
}

void DueDatePlan::add(const Share& share) {
    const auto same = std::ranges::find_if(shares_, [&](const Share& other) {
        return other.owner == share.owner && other.due.date == share.due.date && other.due.type == share.due.type;
    });
    if (same == shares_.end())
        shares_.push_back(share);
    else
        same->amount += share.amount;
}

Decimal DueDatePlan::plannedUnder(const DocumentKey& owner) const {
    Decimal total;
    for (const Share& share : shares_) {
        if (share.owner == owner)
            total += share.amount;
    }
    return total;
}

void DueDatePlan::store() {
    for (db::Row& row : rows())
        accumulate(books_, std::move(row));
}

std::vector<db::Row> DueDatePlan::rows() {
    std::vector<db::Row> rows;
    rows.reserve(shares_.size());
    for (const Share& share : shares_) {
        const db::Number& column = share.owner == document_ ? VENCIM.DocuMonto : VENCIM.DocuPagado;
        rows.push_back(dueRow(share.owner, document_, share.due).set(column, share.amount));
    }
    shares_.clear();
    return rows;
}

const DueDatePlan::Profile& DueDatePlan::profile(int code) {
    const auto [place, isNew] = profiles_.try_emplace(code);
    Profile& profile = place->second;
    if (!isNew)
        return profile;

    profile.paymentClass = paymentClassOf(books_, code);
    // Without instalments the profile stands for one at sight, whatever its type.
    if (const std::optional<db::Row>& terms = books_.find(PERFIL, code)) {
        for (const db::Row& row : books_.findAll(PLAZOS, code)) {
            profile.type = (*terms)[PERFIL.PlazTip];
            profile.instalments.push_back({row[PLAZOS.PlazDias], row[PLAZOS.PlazPorcen]});
        }
    }
    if (profile.instalments.empty())
        profile.instalments.push_back({0, 100});
    return profile;
}

const Statement& DueDatePlan::statement() {
    if (!statement_) {
        const ClosingCalendar calendar = calendarOf(context_, customer_);
        const std::optional<int> day = closingDay(context_, calendar.code, date_);
        // A month that the calendar does not list takes its default day, and no months to pay.
        statement_ = {closingDate(date_, day.value_or(calendar.defaultDay)), day ? calendar.monthsToPay : 0};
    }
    return *statement_;
}

} // namespace noctar
