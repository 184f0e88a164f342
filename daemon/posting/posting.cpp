#include "daemon/posting/posting.hpp"

#include "daemon/books/document_text.hpp"
#include "daemon/ledger/sales_entry.hpp"
#include "daemon/posting/document.hpp"
#include "daemon/receivables/balance.hpp"
#include "daemon/settlement/numbering.hpp"
#include "daemon/settlement/settlement.hpp"
#include "daemon/settlement/ticket.hpp"
#include "schema/company.hpp"
#include "schema/documents.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"
#include "shared/company/audit_trail.hpp"
#include "shared/db/database.hpp"

#include <QScopeGuard>

namespace noctar {
namespace {

constexpr int auditWidth = 6;
constexpr std::chrono::milliseconds retryPause{100};

/// Unwinds the posting's transaction so that the question can be put.
struct PriceNeeded : std::exception {
    explicit PriceNeeded(const MissingPrice& missing) : question(missing) {}
    MissingPrice question;
};

bool isTicket(const DocumentKey& sale) {
    return sale.type.startsWith(u"TI");
}

QString withCustomer(const DocumentKey& sale, int customer) {
    return spaced(sale, auditWidth) + ' ' + text::number(customer, auditWidth);
}

/// The posting of one sale, over as many attempts as it takes.
class SalePosting {
public:
    SalePosting(Context& context, DocumentKey key, const MissingPriceSource& askPrice)
        : context_(context), key_(std::move(key)), askPrice_(askPrice) {}

    PostingResult run() {
        const auto clearStatus = qScopeGuard([this] { context_.person.msgnw({}); });
        for (;;) {
            try {
                // Giving up on a held row lets go of the others too, which their holder may be waiting for.
                db::Transaction transaction(context_.db, db::Locks::GiveUp);
                const PostingResult result = attempt();
                transaction.commit();
                return result;
            } catch (const PriceNeeded& needed) {
                answers_.emplace_back(needed.question, askPrice_(needed.question));
            } catch (const db::Contention&) {
                context_.clock.sleep(retryPause);
            } catch (const OutOfNumbers& refusal) {
                auditRefusal(refusal.reason());
                context_.person.warn(refusal.reason());
                return PostingResult::Refused;
            } catch (const Refusal& refusal) {
                auditRefusal(refusal.reason());
                return PostingResult::Refused;
            } catch (const db::OutOfRange& error) {
                // One absurd figure must not stop the sales behind it.
                auditRefusal(error.text());
                return PostingResult::Refused;
            }
        }
    }

private:
    PostingResult attempt() {
        const std::optional<db::Row> header = context_.db.from(KVENTA)
                                                  .key(key_.type, key_.number)
                                                  .with(KVENTA.kvenXML, KVENTA.kvenAdenda)
                                                  .forUpdate()
                                                  .first();
        if (!header)
            return PostingResult::Posted;
        if ((*header)[KVENTA.kvenstatus] != SaleStatus::Confirmed)
            return PostingResult::NotConfirmed;
        if (!key_.isTicket() && context_.db.from(DOCUME).key(key_.type, key_.number).exists()) {
            company::paudit(context_, daemonUser, "No se procesó " + joined(key_, numberWidth + 1) + " DUPLICADO");
            return PostingResult::Duplicate;
        }
        if ((*header)[KVENTA.kvensucu] == 0)
            return PostingResult::NoBranch;

        const ConfirmedSale sale = describeSale(context_, *header);
        user_ = sale.user;
        customer_ = sale.header[KVENTA.Nro_deudor];
        if (lacksPayments(sale)) {
            auditRefusal("Sin KPAGO");
            return PostingResult::NoPayments;
        }
        post(sale);
        return PostingResult::Posted;
    }

    [[nodiscard]] bool lacksPayments(const ConfirmedSale& sale) const {
        return key_.isTicket() && sale.header[KVENTA.kvenpagomn] > 0 &&
               !context_.db.from(KPAGO).key(key_.type, key_.number).exists();
    }

    void post(const ConfirmedSale& sale) {
        // Stamping first also locks the branch, so postings for one branch take their turns.
        context_.db.from(SUCU).key(sale.stampedBranch).update({{SUCU.SucuTime, context_.clock.now()}});
        Books books(context_, [this](const MissingPrice& question) { return rememberedAnswer(question); });
        if (key_.isFiscal())
            postDocument(books, sale);
        else if (isTicket(key_))
            pdaemon9(books, key_, sale.date);
        context_.db.from(KVENTA).key(key_.type, key_.number).update({{KVENTA.kvenstatus, SaleStatus::Posted}});
    }

    void postDocument(Books& books, const ConfirmedSale& sale) {
        context_.person.msgnw("Kav Confirmando Comprobante  " + spaced(key_));
        const std::vector<db::Row> lines = postableLines(context_, key_);
        if (lines.empty())
            return;
        if (isRoundingOnly(lines)) {
            company::paudit(context_, user_, "Solo Redondeo: " + spaced(key_, auditWidth));
            return;
        }
        const Decimal applied = pdaemcab(context_, sale, pdaemlin(books, sale, lines));
        company::paudit(context_, user_, "Confirma: " + withCustomer(key_, customer_));
        // The balance and the journal both start from the header just stored, which is read once for them.
        std::optional<db::Row> header = context_.db.findForUpdate(DOCUME, key_.type, key_.number);
        if (!header)
            return;
        psaldos(books, key_, *header, applied);
        pasiven2(books, *header);
    }

    [[nodiscard]] UnitPrice rememberedAnswer(const MissingPrice& question) const {
        for (const auto& [asked, answer] : answers_) {
            if (asked == question)
                return answer;
        }
        if (askPrice_)
            throw PriceNeeded(question);
        return {};
    }

    void auditRefusal(const QString& reason) {
        company::paudit(context_, user_, "El Demonio NO procesó " + withCustomer(key_, customer_) + ' ' + reason);
    }

    Context& context_;
    DocumentKey key_;
    const MissingPriceSource& askPrice_;
    std::vector<std::pair<MissingPrice, UnitPrice>> answers_;
    int user_ = company::currentUser;
    int customer_ = 0;
};

/// A ticket settled before one of its documents is posted would never pay that document.
bool postDocumentsOf(Context& context, const DocumentKey& ticket, const MissingPriceSource& askPrice) {
    return std::ranges::all_of(pdaem915(context, ticket), [&](const FiscalDocument& document) {
        return !document.awaitsPosting || SalePosting(context, document.key, askPrice).run() == PostingResult::Posted;
    });
}

} // namespace

PostingResult pdaem2015(Context& context, const DocumentKey& sale, const MissingPriceSource& askPrice) {
    if (isTicket(sale) && !postDocumentsOf(context, sale, askPrice))
        return PostingResult::Refused;
    return SalePosting(context, sale, askPrice).run();
}

} // namespace noctar
