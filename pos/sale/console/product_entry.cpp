#include "pos/sale/console/product_entry.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/document/numbering.hpp"
#include "pos/sale/document/unfinished_sale.hpp"
#include "pos/sale/pricing/conversion.hpp"
#include "pos/sale/terms/plan_totals.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/permission.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"

#include <QScopedValueRollback>
#include <memory>
#include <utility>

namespace pos {
namespace {

const QString stopTitle = QStringLiteral("KAVPOS 2015");

/// A barcode can carry more digits than the columns of a line.
bool canBeStored(const SaleLine& line) {
    return KVENTA1.kvenprecio.holds(line.price) && KVENTA1.kvencantid.holds(line.quantity);
}

} // namespace

ProductEntry::ProductEntry(Till& till, Sale& sale, EntryDialogs dialogs)
    : till_(till), sale_(sale), ask_(std::move(dialogs)), lineLimit_(sale.buyer.invoiceData.mostLines()) {
    if (sale.key.isNumbered() || sale.lastLine > 0) {
        sale.key.number = 0;
        sale.lastLine = 0;
        till.person.warn("Error solucionado, se quiso tomar venta anterior");
    }
    if (till.options.readsThroughBarcodeTemplates())
        templates_.emplace(till);
    // From the draw of its number, the sale is remembered until it ends, for the till's next login to take back should
    // it stop before it has its header, to name its number should it stop before its first line, or to tell of it
    // should it stop as it is paid: a sale that cannot be remembered takes no line.
    rememberFromItsNumber(till, sale, till.session);
}

void ProductEntry::enterCode(const QString& code) {
    const QScopedValueRollback taking(codeBeingTaken_, code.trimmed());
    if (!storeCurrentBeforeCommit() || text::isBlank(code))
        return;
    if (templates_) {
        charge(interpretCode(till_, *templates_, code, sale_.buyer, ask_.code));
    } else {
        charge(candidateByInternalCode(till_, Decimal::leading(code.trimmed().left(15)), sale_.buyer.priceList,
                                       ask_.code.price));
    }
}

void ProductEntry::enterProduct(qint64 internalCode) {
    const QScopedValueRollback taking(codeBeingTaken_, QString::number(internalCode));
    if (storeCurrent())
        charge(candidateByInternalCode(till_, internalCode, sale_.buyer.priceList, ask_.code.price));
}

void ProductEntry::changePrice() {
    if (!current_ || !mayChangeCurrent("No puede cambiar el precio a una factura a cobrar"))
        return;
    if (const auto price = askNewPrice(till_, *current_, ask_.change)) {
        SaleLine changed = current_->line;
        changed.price = *price;
        if (!canHold(changed))
            return refuse(Refusal::AmountTooLarge);
        current_->line = changed;
        valueCurrent();
    }
}

void ProductEntry::changeQuantity() {
    if (!current_ || !mayChangeCurrent("No puede cambiar la cantidad de una factura a cobrar"))
        return;
    if (const auto changed = askNewQuantity(till_, *current_, ask_.change)) {
        if (!canHold(*changed))
            return refuse(Refusal::AmountTooLarge);
        current_->line = *changed;
        valueCurrent();
    }
}

void ProductEntry::toggleSingleCurrency(int currency) {
    if (currency == singleCurrency_) {
        if (hasStoredLines_ || (current_ && !current_->line.price.isZero()))
            inform(till_, "Ha pasado productos, anule las líneas y vuelva a intentarlo");
        else
            singleCurrency_ = 0;
    } else if ((currency == dollarCurrency && hasStoredLines_) || (current_ && current_->line.currency != currency)) {
        inform(till_, "Ha pasado productos en una moneda diferente, anule las líneas y vuelva a intentarlo");
    } else if (!sellsIn(currency)) {
        refuse(Refusal::NationalCurrencyOnly);
    } else {
        singleCurrency_ = currency;
    }
}

void ProductEntry::editLines(const std::function<void()>& edit) {
    if (!storeCurrent())
        return;
    if (!sale_.key.isNumbered())
        return inform(till_, "No hay líneas en esta venta");
    edit();
    storedAmount_ = 0;
    hasStoredLines_ = false;
    countLinesAfter(0);
}

void ProductEntry::pickUpOrder(const std::function<std::optional<int>()>& choose, const std::function<PickUp()>& take) {
    const std::optional<int> currency = storeCurrent() ? choose() : std::nullopt;
    if (!currency)
        return;
    if (!sellsIn(*currency))
        return refuse(Refusal::NationalCurrencyOnly);

    const int lastLine = sale_.lastLine;
    const PickUp outcome = take();
    if (outcome.refusal)
        return refuse(*outcome.refusal);
    if (outcome.numberingFailed)
        return endUnnumbered();
    if (subtotalCurrency_ == 0)
        subtotalCurrency_ = *currency;
    countLinesAfter(lastLine);
    endWhenFull();
}

void ProductEntry::voidSale() {
    const std::optional<int> supervisor = askSupervisor(till_, Permission::VoidSale);
    if (!supervisor)
        return;
    // The sale keeps every line that was scanned, the last one too, whose storing may draw its number: the trail
    // names the number that the void gives up.
    storeCurrent();
    if (sale_.key.isNumbered())
        addAuditLine(till_, *supervisor, "Anula venta " + auditedDocument(sale_.key));
    result_ = StepResult::Void;
    over_ = true;
}

bool ProductEntry::mayGoOn() {
    if (!storeCurrent() || !sale_.key.isNumbered())
        return true;
    // As the sale will be paid at once; financed terms are judged when they are chosen.
    const PlanTotals totals =
        plannedTotalsAt(till_, sale_.key, cashProfile, sale_.buyer.policy, sale_.buyer.qualification);
    if (saleHeaderHolds(totals))
        return true;
    refuse(Refusal::AmountTooLarge);
    return false;
}

StepResult ProductEntry::finish() {
    storeCurrent();
    over_ = true;
    return result_;
}

/// False when the entry cannot go on.
bool ProductEntry::storeCurrent() {
    if (!current_)
        return !over_;
    storeLine();
    return goesOn();
}

/// Stores the current line, which must be there. Given `insertLater`, a line is counted and shown, and the insert that
/// records it is handed back for the caller to run.
///
/// The line is counted and shown before its statement, and taken off again should that fail: the first one draws the
/// sale's number, and a screen painted while the server is slow to answer must show what was scanned.
void ProductEntry::storeLine(std::function<void()>* insertLater) {
    Candidate stored = *std::exchange(current_, std::nullopt);
    const Decimal amount = std::exchange(currentAmount_, 0);
    stored.line.service = sale_.service;
    const bool had = hasStoredLines_;
    storedAmount_ += amount;
    hasStoredLines_ = true;
    if (onStored_)
        onStored_(stored);
    const auto uncount = [&] {
        storedAmount_ -= amount;
        hasStoredLines_ = had;
        if (onStored_ && takenBack_)
            takenBack_();
    };

    bool isStored = false;
    try {
        isStored = insertLater ? static_cast<bool>(*insertLater = nextLineInsert(till_, sale_, stored.line))
                               : appendLine(till_, sale_, stored.line);
    } catch (const db::Abandoned& abandoned) {
        uncount();
        // The screen that waited goes on without a word of its own: the line is gone, and the cashier must know it.
        // Told once the screen waits for a key again, over the sale as it stands: the code that was being sought is
        // back in its field by then, no longer sought.
        const QString product = stored.description.trimmed().isEmpty() ? QString::number(stored.line.product)
                                                                       : stored.description.trimmed();
        till_.person.showWhenIdle({QString("Se dejó de esperar: %1.\n\n%2 no se guardó y no está en la venta: "
                                           "páselo de nuevo si el cliente lo lleva.")
                                       .arg(abandoned.wait().described(), product),
                                   {},
                                   Message::Tone::Warning});
        throw;
    } catch (...) { // a database error that goes on as every one does
        uncount();
        throw;
    }
    if (!isStored) {
        uncount();
        if (stored.order)
            putBack(till_, *stored.order);
        return;
    }
}

/// Ends the entry, telling the cashier why, when the sale has no number or no room for another line.
bool ProductEntry::goesOn() {
    if (sale_.key.isNumbered())
        endWhenFull();
    else
        endUnnumbered();
    return !over_;
}

/// A durable commit waits for the disk, several milliseconds when the shop is busy, and the cashier waits for the
/// scanned line: so the line's insert, a single statement that commits as surely on its own, is run once the screen
/// shows the line, and the reads of the next product meanwhile wait for no round trip that opens a transaction. The
/// first line draws the sale's number before the painting, which must know whether the sale goes on, in a transaction
/// of its own: every till draws from the same range, and one that held it through a painting and a commit kept all the
/// others waiting for it.
bool ProductEntry::storeCurrentBeforeCommit() {
    if (!current_ || !commitLater_)
        return storeCurrent();
    const OpenDocument document = sale_;
    const Decimal amount = storedAmount_;
    const bool had = hasStoredLines_;
    std::function<void()> insert;
    storeLine(&insert);
    commitLater_([this, insert = std::move(insert), document, amount, had] {
        try {
            if (insert)
                insert();
        } catch (const db::Error&) {
            const bool stored = sale_.lastLine != document.lastLine;
            static_cast<OpenDocument&>(sale_) = document;
            storedAmount_ = amount;
            hasStoredLines_ = had;
            if (stored && takenBack_)
                takenBack_();
            throw;
        }
    });
    // A box that ends the entry shows once that work has run: nobody reads it with the transaction open.
    return goesOn();
}

void ProductEntry::charge(const OrRefusal<Candidate>& read) {
    // The search is over, and its refusal is not to stand over the code as though it were still sought.
    codeBeingTaken_.clear();
    if (const auto* refusal = std::get_if<Refusal>(&read))
        return refuse(*refusal);
    Candidate candidate = std::get<Candidate>(read);
    std::optional<Refusal> refusal = admit(candidate.line);
    if (!refusal && !canHold(candidate.line))
        refusal = Refusal::AmountTooLarge;
    if (refusal) {
        if (candidate.order)
            putBack(till_, *candidate.order);
        return refuse(*refusal);
    }

    if (subtotalCurrency_ == 0)
        subtotalCurrency_ = candidate.line.currency;
    current_ = candidate;
    valueCurrent();
    if (candidate.line.kind == LineKind::Sale && till_.options.asksForQuantity())
        changeQuantity();
}

/// Brings a line into the single currency, if one is set, and checks that the sale can take it.
std::optional<Refusal> ProductEntry::admit(SaleLine& line) {
    if (!sellsIn(line.currency))
        return Refusal::NationalCurrencyOnly;
    if (singleCurrency_ != 0) {
        const Decimal converted = convertedToday(till_, line.price, line.currency, singleCurrency_);
        if (converted.isZero() && !line.price.isZero())
            return Refusal::NationalCurrencyOnly;
        line.price = converted;
        line.currency = singleCurrency_;
    }
    return canBeStored(line) ? std::nullopt : std::optional(Refusal::NoProduct);
}

/// The line is shown and counted at the price that its row will hold, so that the screen, the CFE and the books read
/// one figure whatever the scale of the price that it came from.
void ProductEntry::valueCurrent() {
    if (!current_) {
        currentAmount_ = 0;
        return;
    }
    SaleLine& line = current_->line;
    line.price = line.price.rounded(KVENTA1.kvenprecio.scale());
    currentAmount_ = shownAmount(till_, line, subtotalCurrency_);
}

/// Adds to the subtotal lines that were stored or changed by somebody else.
void ProductEntry::countLinesAfter(int lineNumber) {
    for (const ListedLine& listed : listedLines(till_, sale_.key)) {
        if (listed.line.number > lineNumber) {
            storedAmount_ += shownAmount(till_, listed.line, subtotalCurrency_);
            hasStoredLines_ = true;
        }
    }
}

/// Whether the sale can take the line in place of the current one.
bool ProductEntry::canHold(const SaleLine& line) {
    const Decimal others = subtotalCurrency_ == dollarCurrency
                               ? convertedToday(till_, storedAmount_, dollarCurrency, nationalCurrency)
                               : storedAmount_;
    return saleCanHold(till_, line, others);
}

bool ProductEntry::sellsIn(int currency) {
    return currency == nationalCurrency || dollarsAccepted(till_);
}

bool ProductEntry::mayChangeCurrent(const QString& refusal) {
    const bool isGoods = current_ && current_->line.kind == LineKind::Sale;
    if (!isGoods)
        inform(till_, refusal);
    return isGoods;
}

void ProductEntry::refuse(Refusal refusal) {
    if (refusal == Refusal::NationalCurrencyOnly)
        till_.person.warn(refusalText(refusal));
    else
        inform(till_, refusalText(refusal));
}

void ProductEntry::endUnnumbered() {
    till_.person.error(numberingFailure, stopTitle);
    result_ = StepResult::Void;
    over_ = true;
}

void ProductEntry::endWhenFull() {
    if (sale_.lastLine < lineLimit_)
        return;
    till_.person.error("Tope de Líneas alcanzado. No es posible Ingresar más líneas en esta Venta.", stopTitle);
    over_ = true;
}

} // namespace pos
