/*
 * Runs each change to a stored line through the same path: test whether the line may change, ask
 * for the new value, check that the sale can hold it, write it, adjust the credit window and read
 * the lines again. The cached lines and subtotal are replaced together by reload, so they agree
 * with each other. Voiding skips the amount check and returns the line's credit to the window.
 */
#include "pos/sale/lines/line_work.hpp"

#include "pos/sale/lines/line_void.hpp"
#include "pos/sale/pricing/conversion.hpp"
#include "pos/sale/terms/policy.hpp"
#include "pos/sale/terms/profile_terms.hpp"
#include "pos/till/permission.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"

namespace pos {

LineWork::LineWork(Till& till, DocumentKey sale, int currency, ChangeDialogs dialogs,
                   std::optional<CreditControl> credit)
    : till_(till), identity_(company::currentIdentity(till)), sale_(std::move(sale)), currency_(currency),
      ask_(std::move(dialogs)), credit_(credit) {
    reload();
}

// The kind of line is tested first, so no supervisor is called for a line that cannot change.
bool LineWork::changePrice(const ListedLine& listed) {
    const auto price = mayChange(listed.line, "el precio") ? askNewPrice(till_, listed, ask_) : std::nullopt;
    if (!price)
        return false;
    SaleLine changed = listed.line;
    changed.price = *price;
    return store(listed.line, changed);
}

bool LineWork::changeQuantity(const ListedLine& listed) {
    if (!mayChange(listed.line, "la cantidad"))
        return false;
    if (identity_.user == 0 && !askSupervisor(till_, Permission::ChangeQuantity))
        return false;
    const std::optional<SaleLine> changed = askNewQuantity(till_, listed, ask_);
    return changed && store(listed.line, *changed);
}

bool LineWork::changeDiscount(const ListedLine& listed) {
    const auto bonus =
        mayChange(listed.line, "el descuento") ? askNewDiscount(till_, sale_, listed, ask_) : std::nullopt;
    if (!bonus)
        return false;
    SaleLine changed = listed.line;
    changed.bonus = *bonus;
    return store(listed.line, changed);
}

bool LineWork::voidLine(const ListedLine& listed) {
    // Passing 0 makes voidStoredLine ask a supervisor; otherwise the current user is the
    // authoriser.
    const bool supervised = voidsNeedSupervisor(sale_) && till_.options.voidingNeedsSupervisor();
    if (!voidStoredLine(till_, supervised ? 0 : identity_.user, sale_, listed.line.number))
        return false;
    // Done before reload, which replaces lines_ and with it any element that the caller's
    // reference may point to.
    if (credit_)
        credit_->window += creditTakenBy(listed.line);
    reload();
    return true;
}

bool LineWork::mayChange(const SaleLine& line, const QString& what) {
    const bool isFixed = line.isCollection() || line.kind == LineKind::Referenced || line.kind == LineKind::Returned ||
                         line.kind == LineKind::ReturnedContainer;
    if (isFixed)
        till_.person.tell("No puede cambiar " + what + " de esa línea", identity_.title);
    return !isFixed;
}

// The changed line is left out of the sum and tested with its new amount: with lines of 100, 200
// and 300, raising the 200 to 250 tests 250 against others of 400.
bool LineWork::store(const SaleLine& before, const SaleLine& after) {
    Decimal others;
    for (const ListedLine& listed : listedLines(till_, sale_))
        if (listed.line.number != before.number)
            others += shownAmount(till_, listed.line, nationalCurrency);
    if (!saleCanHold(till_, after, others)) {
        inform(till_, refusalText(Refusal::AmountTooLarge));
        return false;
    }
    storeChanges(till_, sale_, after);
    // The window moves by the difference: a line that took 200 and now takes 250 lowers a window
    // of 1000 to 950. The window itself does not refuse a change.
    if (credit_)
        credit_->window += creditTakenBy(before) - creditTakenBy(after);
    reload();
    return true;
}

/// The part of a line that falls due within the month, in national currency.
Decimal LineWork::creditTakenBy(const SaleLine& line) const {
    // Works on a copy, so the percentages filled in for the calculation do not reach the stored
    // line.
    SaleLine planned = line;
    // A line entered at this till does not carry its plan's percentages yet.
    if (credit_ && line.kind == LineKind::Sale && line.vendor == 0) {
        const PolicyTerm term = termFor(till_, credit_->policy, line);
        planned.discount = term.discount;
        planned.surcharge = term.surcharge;
    }
    const Decimal due = priceUnderTerms(planned, profileTerms(till_, line.profile)).toExpire;
    return convertedToday(till_, due, line.currency, nationalCurrency);
}

// Must follow every write, since lines() and subtotal() answer from what is kept here.
void LineWork::reload() {
    lines_ = listedLines(till_, sale_);
    subtotal_ = 0;
    for (const ListedLine& listed : lines_)
        subtotal_ += shownAmount(till_, listed.line, currency_);
}

} // namespace pos
