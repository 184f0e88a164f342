#include "pos/sale/pipeline/pipeline.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/completion/confirmation.hpp"
#include "pos/sale/completion/fiscal_split.hpp"
#include "pos/sale/completion/payable.hpp"
#include "pos/sale/document/classification.hpp"
#include "pos/sale/document/numbering.hpp"
#include "pos/sale/document/unfinished_sale.hpp"
#include "pos/sale/document/voiding.hpp"
#include "pos/sale/pricing/sale_price.hpp"
#include "pos/sale/promotions/coupons.hpp"
#include "pos/sale/promotions/gifts.hpp"
#include "pos/sale/slip/remembered_order_slips.hpp"
#include "pos/sale/terms/profile_change.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/numbering.hpp"
#include "schema/payments.hpp"
#include "schema/prices.hpp"

namespace pos {
namespace {

class Pipeline {
public:
    Pipeline(Till& till, SaleScreens& screens) : till_(till), screens_(screens) {
        sale_.key.type = (isTicket() ? ticketType : prefixOf(DocumentKind::Order)).toString();
        sale_.branch = till.branch;
    }

    /// An error of the database, such as a lost connection or a full disk, says on its way out what became of the
    /// sale.
    /// A sale that ends as the cashier sees it end leaves nothing for the next login to tell.
    bool run() {
        try {
            const bool ended = runSteps();
            forgetUnfinished(till_);
            return ended;
        } catch (db::Error& error) {
            error.tellAftermath(whatBecameOfTheSale());
            throw;
        }
    }

private:
    bool runSteps() {
        if (identifyBuyer() == StepResult::Void || enterLines() == StepResult::Void || !sale_.key.isNumbered())
            return false;
        addGifts();
        settleTerms();
        if (isWhollyVoided(lines())) {
            screens_.thank();
            return false;
        }
        if (isTicket())
            completeTicket();
        else
            completeOrder();
        return true;
    }

    QString whatBecameOfTheSale() const {
        // The console keeps the number that the first line drew until its lines are entered.
        const QString sale = sale_.key.isNumbered()
                                 ? QString("La venta %1 %2").arg(sale_.key.type).arg(sale_.key.number)
                                 : QString("La venta en curso");
        if (!pending_)
            return sale + " no quedó terminada: al volver, pase sus artículos de nuevo.";
        // Asked of the database that failed: a full disk still answers, a lost connection does not.
        std::optional<bool> paidInPart;
        try {
            paidInPart = till_.db.from(KPAGO).key(sale_.key.type, sale_.key.number).exists();
        } catch (const std::exception&) {
        }
        if (!paidInPart)
            return sale + " quedó pendiente: al volver, levántela con F7 y cobre lo que falte.";
        return sale + (*paidInPart
                           ? " quedó pendiente, con los pagos ya tomados: al volver, levántela con F7 y termine "
                             "de cobrarla."
                           : " quedó pendiente, sin ningún pago guardado: al volver, levántela con F7 y "
                             "cóbrela.");
    }

    void completeTicket() {
        recordHeader(SaleStatus::Recorded, sale_.key, ticketObservation());
        if (!finishTicket())
            return;
        pending_ = true;
        due_ = ticketPayable(till_, sale_.key);
        drawPrizes();
        takePayment();
    }

    /// Its slips are remembered before its commit, for a till that stops before it has printed them.
    void completeOrder() {
        rememberOrderSlipsBefore(till_, sale_.key);
        till_.db.transact([&] {
            recordHeader(SaleStatus::Confirmed, {}, orderObservation(till_, lines()));
            finishDocument(till_, sale_.key, {SaleStatus::Confirmed, SaleStatus::OrderWaiting});
        });
        printOrderSlips(till_, sale_.key);
        screens_.thank();
    }

    StepResult identifyBuyer() {
        const StepResult result = screens_.identifyBuyer(sale_);
        if (till_.mode == TillMode::MedicalService || till_.mode == TillMode::FoodCourt)
            askService();
        const Decimal allowancePercent = isTicket() ? till_.options.creditExcessPercent() : 0;
        sale_.creditAvailable = sale_.buyer.creditWindow + sale_.buyer.windowCeiling * allowancePercent / 100;
        return result;
    }

    void askService() {
        constexpr int nameInInfo = 24;
        sale_.buyer.invoiceData.name = text::cut(sale_.buyer.info, nameInInfo);
        screens_.askService(sale_);
        const Service& service = sale_.service;
        sale_.buyer.info += till_.mode == TillMode::MedicalService
                                ? "MC" + text::number(service.doctor, 6) + text::number(service.patient, 8)
                                : "PC" + text::number(service.waiter, 6) + text::number(service.table, 6);
        sale_.buyer.info += text::number(service.slipNumber, 8);
    }

    StepResult enterLines() {
        const StepResult result = screens_.enterLines(sale_);
        if (result == StepResult::Void)
            voidWholeSale(till_, sale_.key, till_.session, VoidStage::Entry);
        return result;
    }

    void addGifts() {
        const bool wanted = isTicket() ? till_.options.giftsAtTill()
                                       : till_.options.giftsOnOrders() && till_.mode != TillMode::FoodCourt;
        if (!wanted)
            return;
        if (const std::optional<db::Row> list = till_.db.find(LISTA, sale_.buyer.priceList))
            addGiftLines(till_, sale_, (*list)[LISTA.Cod_moneda], till_.clock.now());
    }

    bool isFinanced() {
        if (sale_.buyer.quickSale)
            return false;
        const SaleLines entered = lines();
        return !isOnlyCollections(entered) && !isWholeReturn(entered) && screens_.wantsHouseCredit();
    }

    /// Terms that take the sale past what its totals hold are refused, as a line would be, before they are stored, and
    /// the sale is voided rather than left for its totals to end the till: the console refuses to go on with a sale
    /// paid at once that they would take past it, but not one that is financed, or whose lines it saw under other
    /// profiles.
    void settleTerms() {
        const bool financed = isFinanced();
        if (!financed) {
            moveGoodsToProfile(till_, sale_.key, everyProfile, cashProfile);
        } else if (screens_.agreeTerms(sale_) == StepResult::Void) {
            voidWholeSale(till_, sale_.key, till_.session, VoidStage::Terms);
            return;
        }
        if (!termsFit()) {
            inform(till_, refusalText(Refusal::AmountTooLarge));
            voidWholeSale(till_, sale_.key, till_.session, VoidStage::Terms);
            return;
        }
        totals_ = planTotals(till_, sale_.key, sale_.buyer.policy, sale_.buyer.qualification, Percentages::Store);
        financed_ = financed ? totals_.credit : 0;
    }

    bool termsFit() {
        return saleHeaderHolds(
            planTotals(till_, sale_.key, sale_.buyer.policy, sale_.buyer.qualification, Percentages::Preview));
    }

    QString ticketObservation() const {
        if (sale_.buyer.wantsInvoice || till_.options.invoicesEverySale())
            return sale_.buyer.info;
        return till_.db.from(VTSUC).key(ticketType.toString(), sale_.branch).value(VTSUC.VDTiMsg);
    }

    void recordHeader(SaleStatus status, const DocumentKey& owner, const QString& observation) {
        storeHeader(till_, {.key = sale_.key,
                            .status = status,
                            .customer = sale_.buyer.customer,
                            .subCustomer = sale_.buyer.subCustomer,
                            .invoiceData = sale_.buyer.invoiceData,
                            .session = till_.session,
                            .workstation = till_.workstation,
                            .branch = sale_.branch,
                            .currency = nationalCurrency,
                            .observation = observation,
                            .owner = owner,
                            .amount = totals_.payToday,
                            .financed = financed_});
    }

    bool finishTicket() {
        const auto ask = [&](const auto& known) { return screens_.askInvoiceData(known); };
        if (splitIntoFiscalDocuments(till_, sale_.key, ask, till_.options.roundingProduct()))
            return true;
        till_.db.transact([&] {
            finishDocument(till_, sale_.key, {SaleStatus::Recorded, SaleStatus::Pending});
            voidPendingTicket(till_, sale_.key, till_.session, voidForWantOfNumbers(sale_.key));
        });
        till_.person.error(numberingFailure);
        return false;
    }

    /// The coupons of each win are remembered before its commit, for a till that stops before it has printed them.
    void drawPrizes() {
        const std::vector<Win> wins = enterPrizePromotions(
            till_, sale_.key, [&](const Win& win) { rememberCouponsBefore(till_, sale_.key, win); });
        printCoupons(till_, sale_.key, wins, [&] { return screens_.cancelsPrinting(); });
    }

    void takePayment() {
        const PaymentResult result = settlePayment(
            till_, sale_.key, till_.session, Printing::VouchersAndAcknowledgment,
            [&](const std::function<void()>& meanwhile) { return screens_.takePayment(sale_.key, due_, meanwhile); });
        if (result == PaymentResult::Paid)
            screens_.thank();
    }

    bool isTicket() const { return till_.mode == TillMode::Cashier; }
    SaleLines lines() const { return linesOf(till_, sale_.key); }

    Till& till_;
    SaleScreens& screens_;
    Sale sale_;
    PlanTotals totals_;
    Decimal financed_;
    AmountsDue due_;       ///< what the payment asks for, once the fiscal documents are made
    bool pending_ = false; ///< the ticket is stored whole, to be paid
};

} // namespace

bool runSale(Till& till, SaleScreens& screens) {
    return Pipeline(till, screens).run();
}

} // namespace pos
