#pragma once
#include "ground/core/settings.hpp"

#include <optional>

namespace pos {

/// Who keeps the cash of a session.
enum class CashPolicy {
    PerCashier, ///< "S": a cashier's session opens with a float and is closed at the till
    Central,    ///< "C": a supervisor keeps one session all day and closes the cashiers'
    Other,      ///< no float and no closing at the till, but the supervisor works as under PerCashier
};

/// The settings of a till, typed. It reads the store at every call, so there is no second copy to go stale; print
/// templates read the same store by name. The defaults are those that `loadTillSettings` stores, unless told here.
class TillOptions {
public:
    explicit TillOptions(const Settings& store) : store_(store) {}

    // The installation

    /// Local-table behaviour, when `dbms` is not "C/S". It does not choose the database engine.
    bool usesLocalTables() const { return !store_.is("dbms", "C/S"); }
    /// Start-up checks that price lists 1 and 2 are in currencies 1 and 2.
    bool checksListCurrencies() const { return isOn("ErrorMonLista"); }
    /// Start-up looks for a card terminal. Off by default.
    bool looksForCardTerminal() const { return isOn("Transact"); }
    CashPolicy cashPolicy() const;
    /// Each permission needs its own right; otherwise any supervisor grants all of them.
    bool grantsEachPermissionApart() const { return isOn("PermSupDisc"); }

    // The buyer

    /// Back to the login screen after each sale. Empty when not set: the mode decides.
    std::optional<bool> backToLoginAfterSale() const;
    /// Every sale is handled as an invoice. Off by default.
    bool invoicesEverySale() const { return isOn("facturas"); }
    /// The price list of an invoiced buyer who gives a RUT; 0 for none.
    int priceListForRut() const { return smallNumber("listaParaRUC"); }

    // Lines

    /// The console asks for the quantity of each product. Off by default.
    bool asksForQuantity() const { return isOn("pregCant"); }
    /// The console reads codes through the barcode templates ("A", the default).
    bool readsThroughBarcodeTemplates() const { return isEmpty("codBarras") || store_.is("codBarras", "A"); }
    /// A scanned code loses its leading zeros.
    bool dropsLeadingZeros() const { return isOn("IgnorarCeros"); }
    /// A scanned code loses its check digit.
    bool dropsCheckDigit() const { return isOn("IgnorarVerif"); }
    /// A code that finds no product is looked up among the batches.
    bool looksUpBatches() const { return isOn("CodigoAlternativo"); }
    /// A price of 0 counts as a price.
    bool acceptsZeroPrice() const { return !isOff("PrecioCero"); }
    /// Voiding a line of a ticket or invoice needs a supervisor: `seguridad` is empty.
    bool voidingNeedsSupervisor() const { return isEmpty("seguridad"); }
    /// `Promociones` "C": gift lines are added to the cashier's tickets.
    bool giftsAtTill() const { return store_.is("Promociones", "C"); }
    /// `Promociones` "V": gift lines are added to the vendors' orders.
    bool giftsOnOrders() const { return store_.is("Promociones", "V"); }
    /// The product of collection lines; 0 for none.
    qint64 collectionProduct() const { return wholeNumber("ProdCobr"); }

    // Orders and payment

    /// Orders older than so many days cannot be picked up (7 when set to 0). Empty for no limit.
    std::optional<int> orderLifeDays() const;
    /// The list of collection orders does not offer collecting them.
    bool collectionOrdersOnlyListed() const { return isOn("intervenir"); }
    /// A collection order can be collected only on the day it was issued.
    bool collectsOnIssueDayOnly() const { return isOn("CobrDeHoy"); }
    /// A sale may be left pending.
    bool mayLeaveSalePending() const { return !isOff("VentaPendiente"); }
    /// Cash may exceed the amount due by no more than the largest banknote.
    bool capsCashAtLargestNote() const { return isOn("controlPago"); }
    /// The issuer of scanned meal vouchers.
    int mealVoucherIssuer() const { return smallNumber("Luncheon"); }

    // Printing and exports

    /// `impresora` names a serial port.
    bool hasSerialPrinter() const { return store_.is("impresora", "COM"); }
    /// A credit sale prints its acknowledgment. On by default.
    bool printsAcknowledgment() const { return !isOff("conforme"); }
    /// A template with one copy gets a second one, marked "Duplicado". Off by default.
    bool addsDuplicateCopy() const { return isOn("duplica"); }
    /// `impresion` "?": a template's document that goes to the system's printer begins on a line of its own.
    bool startsTemplatesOnNewLine() const { return store_.is("impresion", "?"); }
    /// The close reports add their block of extra information.
    bool closeReportsAddExtraInformation() const { return isOn("infoExtra"); }
    /// The most coupons printed for one prize; 0 counts as 1.
    int mostCouponsPerPrize() const;
    /// The format that the export dialog proposes.
    QString proposedExportFormat() const { return store_.getLocals("formato"); }

    // The sales preferences, as of the last login

    /// The percentage of a buyer's credit ceiling that a supervisor may authorise beyond it.
    Decimal creditExcessPercent() const { return Decimal::leading(store_.getLocals("prefpctaut")); }
    /// The family of the returnable containers.
    int containerFamily() const { return smallNumber("prefenvfam"); }
    /// The product of the rounding line; 0 for none.
    qint64 roundingProduct() const { return wholeNumber("PrefProdDif"); }

private:
    bool isOn(const QString& key) const { return store_.is(key, "S"); }
    bool isOff(const QString& key) const { return store_.is(key, "N"); }
    bool isEmpty(const QString& key) const { return store_.getLocals(key).isEmpty(); }

    // The number that a value begins with, or 0. Both throw Settings::Error when it has too many digits.
    qint64 wholeNumber(const QString& key, int digits = 18) const;
    int smallNumber(const QString& key) const { return static_cast<int>(wholeNumber(key, 9)); }

    const Settings& store_;
};

/// Loads a till's settings: the defaults, then the file at `path` (`kavpos.ini` when there is none), then the defaults
/// that depend on `dbms`. Gives a message for each line of the file that was malformed.
QStringList loadTillSettings(Settings& settings, const QString& path);

/// What `loadTillSettings` stores before it reads the file, and what it stores afterwards.
void presetSettings(Settings& settings);
void completeSettings(Settings& settings);

} // namespace pos
