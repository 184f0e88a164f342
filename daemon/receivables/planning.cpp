#include "daemon/receivables/planning.hpp"

#include "ground/core/text.hpp"
#include "schema/documents.hpp"
#include "schema/payments.hpp"

#include <algorithm>
#include <map>

namespace noctar {

// A profile's terms are reference rows that no posting writes, and every sale of a batch asks for the same few.
QString paymentClassOf(BatchMemory& memory, int profile) {
    const std::optional<db::Row>& terms = memory.find(PERFIL, profile);
    if (!terms)
        return {};
    const std::optional<db::Row>& medium = memory.find(KMPAG, (*terms)[PERFIL.MPagCod]);
    return medium ? (*medium)[KMPAG.MPagClase] : QString();
}

namespace {

/// Whether part of an invoice was paid on the day of its issue under a profile.
bool hadDownPayment(Context& context, const DocumentKey& invoice, const db::Row& header, int profile) {
    return header[DOCUME.DocuPend].rounded(1) < header[DOCUME.DocuTotal].rounded(1) &&
           rowsOf(context, invoice)
               .where(VENCIM.DocuFchVto == header[DOCUME.DocuFchEmi] && VENCIM.DocuPagado > 0)
               .where(VENCIM.VencPlazCo == profile)
               .exists();
}

/// The due dates of one document, gathered line by line and turned into rows together, so that each is rounded once.
class DueDatePlan {
public:
    DueDatePlan(BatchMemory& memory, const PlannedDocument& document)
        : memory_(memory), context_(memory.context), document_(document) {}

    /// The headers of the invoices that the lines credit, each read once: every line of a credit note usually credits
    /// the same one, and nothing that plans them writes it.
    void readCreditedInvoices(std::span<const PlannedLine> lines);
    void planLine(const PlannedLine& line);
    std::vector<db::Row> rows();

private:
    struct Instalment {
        int days = 0;
        Decimal percentage;
    };
    struct Profile {
        TermType type = TermType::None;
        QString paymentClass;
        std::vector<Instalment> instalments;
    };
    struct Share {
        DocumentKey owner;
        Due due;
        Decimal amount;
    };

    const Profile& profile(int code);
    const Statement& statement();
    [[nodiscard]] Decimal plannedUnder(const DocumentKey& owner) const;
    void spread(const PlannedLine& line, const DocumentKey& owner, bool skipDownPayment);
    void add(const Share& share);

    struct CreditedInvoice {
        DocumentKey key;
        std::optional<db::Row> header;
    };

    BatchMemory& memory_;
    Context& context_;
    const PlannedDocument& document_;
    std::vector<CreditedInvoice> invoices_;
    std::map<int, Profile> profiles_;
    std::optional<Statement> statement_;
    std::vector<Share> shares_;
};

void DueDatePlan::readCreditedInvoices(std::span<const PlannedLine> lines) {
    if (!document_.key.isCreditNote())
        return;
    for (const PlannedLine& line : lines) {
        const DocumentKey& invoice = line.credited;
        if (invoice.isNumbered() && std::ranges::find(invoices_, invoice, &CreditedInvoice::key) == invoices_.end()) {
            invoices_.push_back({invoice, context_.db.find(DOCUME, invoice.type, invoice.number)});
        }
    }
}

// A line is planned against what the lines before it left the invoice owing, so whether the invoice had a down payment
// is asked only of a line that it can take.
void DueDatePlan::planLine(const PlannedLine& line) {
    if (!document_.key.isCreditNote() || !line.credited.isNumbered()) {
        spread(line, document_.key, false);
        return;
    }
    const std::optional<db::Row>& invoice = std::ranges::find(invoices_, line.credited, &CreditedInvoice::key)->header;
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
        const QDate date = dueDate(terms.type, document_.date, instalment.days,
                                   terms.type == TermType::ByClosing ? statement() : Statement());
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

std::vector<db::Row> DueDatePlan::rows() {
    std::vector<db::Row> rows;
    rows.reserve(shares_.size());
    for (const Share& share : shares_) {
        const db::Number& column = share.owner == document_.key ? VENCIM.DocuMonto : VENCIM.DocuPagado;
        rows.push_back(dueRow(share.owner, document_.key, share.due).set(column, share.amount));
    }
    shares_.clear();
    return rows;
}

const DueDatePlan::Profile& DueDatePlan::profile(int code) {
    const auto [place, isNew] = profiles_.try_emplace(code);
    Profile& profile = place->second;
    if (!isNew)
        return profile;

    profile.paymentClass = paymentClassOf(memory_, code);
    // Without instalments the profile stands for one at sight, whatever its type.
    if (const std::optional<db::Row>& terms = memory_.find(PERFIL, code)) {
        for (const db::Row& row : memory_.findAll(PLAZOS, code)) {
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
        const ClosingCalendar calendar = calendarOf(context_, document_.customer);
        const std::optional<int> day = closingDay(context_, calendar.code, document_.date);
        // A month that the calendar does not list takes its default day, and no months to pay.
        statement_ = {closingDate(document_.date, day.value_or(calendar.defaultDay)), day ? calendar.monthsToPay : 0};
    }
    return *statement_;
}

} // namespace

std::vector<db::Row> planDueDates(BatchMemory& memory, const PlannedDocument& document,
                                  std::span<const PlannedLine> lines) {
    DueDatePlan plan(memory, document);
    plan.readCreditedInvoices(lines);
    for (const PlannedLine& line : lines)
        plan.planLine(line);
    return plan.rows();
}

} // namespace noctar
