/*
 * Turns cash documents and capital instalments into journal lines. The postCashDocument()
 * overloads narrow down to the last one, which sorts the instruments, has linesOf() build the
 * entry and writes the entry's number into the document's header, all in one transaction.
 * linesOf() sets the customer's account against the instruments received or handed over, then adds
 * exchange difference lines to level the entry. postCapitalInstalment() stands apart: it moves the
 * customer's integrated capital and leaves either a history line or a cash entry.
 */
#include "daemon/ledger/cash_entries.hpp"

#include "daemon/batch/document_text.hpp"
#include "daemon/history/customer_history.hpp"
#include "daemon/ledger/accounts.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/code_tables.hpp"
#include "schema/customers.hpp"
#include "schema/documents.hpp"
#include "schema/instruments.hpp"
#include "schema/sales.hpp"
#include "schema/stock.hpp"

#include <algorithm>
#include <tuple>

namespace noctar {
namespace {

// The account and cost centre come from the automatic posting set up for the item; the rest is
// copied from `common`.
JournalLine automaticLine(BatchMemory& memory, const JournalLine& common, AutomaticItem item, Side side,
                          Decimal amount) {
    const AutomaticPosting posting = memory.automaticPosting(item);
    JournalLine line = common.posting(posting.account, side, amount);
    line.centre = posting.centre;
    return line;
}

/// Money that a ticket collected for another entity is owed to that entity: it pays no debt of the customer's.
std::optional<Decimal> outsideCollectionAccount(BatchMemory& memory, const db::Row& document) {
    const DocumentKey ticket = documentNamedIn(document[DOCUME.DocuComent]);
    // Only a document whose DocuAfcTip starts with four blanks, and whose comment names a ticket,
    // is looked into.
    if (!text::isBlank(document[DOCUME.DocuAfcTip].left(4)) || !ticket.isTicket())
        return {};
    const auto line = memory.context.db.from(KVENTA1)
                          .key(ticket.type, ticket.number)
                          .where(KVENTA1.kvenflag == LineKind::OutsideCollection)
                          .orderByKey()
                          .first();
    // The first such line in key order decides the account for the whole document, even if the
    // ticket has several.
    return line ? std::optional(subfamilySalesAccount(memory, (*line)[KVENTA1.Cod_prod])) : std::nullopt;
}

std::vector<MovedInstrument> instrumentsOf(BatchMemory& memory, const DocumentKey& document) {
    // The account comes from the movement, but the amount and currency come from the instrument
    // itself, hence the join on its three-part key. Movements of other systems are left out, even
    // under the same document key.
    const db::Query moved =
        memory.context.db.from(OFMOV)
            .join(OPFI, OPFI.OpFiTipo == OFMOV.OpFiTipo && OPFI.OpFiNro == OFMOV.OpFiNro &&
                            OPFI.OpFiEmitNr == OFMOV.OpFiEmitNr)
            .where(OFMOV.OpFiAsocTi == document.type && OFMOV.OpFiAsocNr == movementKey(document))
            .where(OFMOV.SisCod == systems::sales)
            .select(OFMOV.Cod_imputa, OPFI.OpFiTipo, OPFI.OpFiNro, OPFI.OpFiEmitNr, OPFI.OpFiImport, OPFI.Cod_moneda)
            .orderByKey();
    std::vector<MovedInstrument> instruments;
    for (const db::Row& row : moved.all()) {
        instruments.push_back({.type = row[OPFI.OpFiTipo],
                               .number = row[OPFI.OpFiNro],
                               .issuer = row[OPFI.OpFiEmitNr],
                               .amount = row[OPFI.OpFiImport],
                               .currency = row[OPFI.Cod_moneda],
                               .account = row[OFMOV.Cod_imputa]});
    }
    return instruments;
}

/// In the order of the movements' key, as the database gives them: text without its trailing blanks.
void sortByMovement(std::vector<MovedInstrument>& instruments) {
    std::ranges::sort(instruments, {}, [](const MovedInstrument& instrument) {
        return std::tuple(text::withoutTrailingBlanks(instrument.type), text::withoutTrailingBlanks(instrument.number),
                          instrument.issuer);
    });
}

JournalLine instrumentLine(const JournalLine& common, const MovedInstrument& instrument, Side side) {
    JournalLine line = common.posting(instrument.account, side, instrument.amount);
    line.currency = instrument.currency;
    // Type and number are padded to fixed widths, so the parts of the reference stay in the same
    // columns from line to line.
    line.reference = text::leftAligned(instrument.type, typeWidth) + text::leftAligned(instrument.number, 14) +
                     text::number(instrument.issuer, 6);
    return line;
}

AutomaticItem exchangeItem(bool loss) {
    return loss ? AutomaticItem::ExchangeLoss : AutomaticItem::ExchangeGain;
}

std::vector<JournalLine> linesOf(BatchMemory& memory, const DocumentKey& key, const db::Row& document,
                                 const std::vector<MovedInstrument>& instruments) {
    const int number = document[DOCUME.Nro_deudor];
    // The batch has locked the customer's row, whose balance the document has just moved.
    const db::Row* locked = memory.lockedCustomer(number);
    // If the batch holds no row for this customer, a blank one takes its place: the caption then
    // has no name, and the customer's general account is 0.
    const db::Row customer = locked ? *locked : db::Row(DEUDOR);
    JournalLine common{.currency = document[DOCUME.DocuMoneda],
                       .rateDate = document[DOCUME.DocuFchEmi],
                       .caption = text::number(number, 6) + ' ' + customer[DEUDOR.Nom_deudor],
                       .reference = joined(key),
                       .branch = postingBranch(memory, document[DOCUME.SucuCod])};
    // A receipt debits the money and credits the customer; a refund does the reverse.
    const Side moneySide = key.isRefund() ? Side::Credit : Side::Debit;
    const Decimal total = document[DOCUME.DocuTotal];
    // The customer's own account in this currency comes first, then the outside collection
    // account, then the account in the customer's row.
    const Decimal account =
        subjectOwnAccount(memory, customerAccounts, number, common.currency,
                          outsideCollectionAccount(memory, document).value_or(customer[DEUDOR.Cod_imputa]));

    std::vector<JournalLine> lines{common.posting(account, opposite(moneySide), total)};
    Decimal paid;
    for (const MovedInstrument& instrument : instruments) {
        const JournalLine& line = lines.emplace_back(instrumentLine(common, instrument, moneySide));
        // Instruments may be in other currencies, so each is converted to the document's currency
        // at the document's date before it is compared with the total.
        paid += memory.convert(line.amount, line.currency, common.currency, common.rateDate);
    }

    common.caption = "Por Diferencia de Cambio";
    common.reference = spaced(key, 6);
    common.folder.reset();
    // A document without instruments is one half of a settlement in two currencies. It takes the account that the
    // other half's surplus went to, so that the two cancel there.
    const Side side = total > paid ? moneySide : opposite(moneySide);
    // Normally a debit is a loss and a credit a gain. With nothing paid the choice is reversed: a
    // receipt of 100 without instruments debits 100 to the gain account, where the other half's
    // surplus was credited.
    const bool loss = (side == Side::Debit) != paid.isZero();
    lines.push_back(automaticLine(memory, common, exchangeItem(loss), side, (total - paid).abs()));

    // What is still missing is computed once, from the lines so far, before the first levelling
    // line is added. Each levelling line has an amount of 0 and carries its difference in `value`;
    // a positive sum of national and dollar values goes to the loss account, any other to the gain
    // account.
    for (const KnownValue& leftOver : levellingParts(missingDebit(memory, lines))) {
        common.value = leftOver;
        lines.push_back(
            automaticLine(memory, common, exchangeItem(leftOver.national + leftOver.dollars > 0), Side::Debit, 0));
    }
    return lines;
}

} // namespace

// Reads the header for update inside the transaction, after the batch has been told to forget its
// own. A document that is not on record posts nothing.
void postCashDocument(BatchMemory& memory, const DocumentKey& document, const Entry& entry) {
    db::Database& db = memory.context.db;
    db::Transaction transaction(db);
    memory.forgetHeader(document);
    if (auto row = db.findForUpdate(DOCUME, document.type, document.number))
        postCashDocument(memory, document, *row, entry);
    transaction.commit();
}

// For a caller that already holds the header row; the instruments are read from the database.
void postCashDocument(BatchMemory& memory, const DocumentKey& document, db::Row& header, const Entry& entry) {
    postCashDocument(memory, document, header, entry, instrumentsOf(memory, document));
}

// For a caller that already knows the instruments. They are sorted first, so the entry's lines
// come out in the same order as when they are read from the database.
void postCashDocument(BatchMemory& memory, const DocumentKey& document, db::Row& header, const Entry& entry,
                      std::vector<MovedInstrument> instruments) {
    db::Database& db = memory.context.db;
    db::Transaction transaction(db);
    sortByMovement(instruments);
    postLines(memory, entry, linesOf(memory, document, header, instruments));
    // The header gets the entry's number in the same transaction as the lines, so neither is
    // stored without the other.
    db.update(header.set(DOCUME.DocuNAsie, entry.number));
    transaction.commit();
}

void postCapitalInstalment(BatchMemory& memory, const Folder& folder, Decimal amount, QDate date,
                           const DocumentKey& document) {
    Context& context = memory.context;
    const auto found = context.db.from(FOLDER)
                           .key(folder.type, folder.number)
                           .join(CARPTI, CARPTI.CarpTipo == FOLDER.CarpTipo)
                           .first();
    // An unknown folder leaves customer 0 here, and product 0 for the account below.
    const int customer = found ? (*found)[FOLDER.CarpCli] : 0;
    const QString reference = text::leftAligned(document.type, typeWidth) + "  " + text::number(document.number, 6);

    db::Transaction transaction(context.db);
    // The amount is added to the stored value within the update itself, so a negative one lowers
    // the capital, and no earlier reading can overwrite a newer value.
    context.db.from(DEUDOR).key(customer).update({{DEUDOR.DeudCapInt, DEUDOR.DeudCapInt + amount}});
    // Capital given back leaves a line in the customer's history and no journal entry. An amount
    // of 0 leaves neither.
    if (amount < 0) {
        appendCustomerHistory(context, customer,
                              "Devuelve capital integrado " + reference.trimmed() + " por " + amount.abs().format(2));
    } else if (amount > 0) {
        const JournalLine common{.rateDate = date,
                                 .caption = "cuota capital",
                                 .reference = reference,
                                 .branch = memory.currentBranch(),
                                 .folder = Folder{folder.type}};
        // The amount is posted four times, twice on each side: an instalment of 100 makes debits
        // of 200 and credits of 200, so the entry balances without a levelling line.
        postLines(
            memory, entryOfDay(memory, Journal::Cash, date, common.branch),
            {common.posting(subfamilySalesAccount(memory, found ? (*found)[CARPTI.CTiPrC1] : 0), Side::Debit, amount),
             automaticLine(memory, common, AutomaticItem::CapitalSubscribers, Side::Credit, amount),
             automaticLine(memory, common, AutomaticItem::SubscribedCapital, Side::Debit, amount),
             automaticLine(memory, common, AutomaticItem::IntegratedCapital, Side::Credit, amount)});
    }
    transaction.commit();
}

} // namespace noctar
