/*
 * Lays out a sale's voucher for the ticket roll, queues it for printing, and compares the amounts
 * of a CFE with those that its voucher prints. printFiscalVoucher takes a key or a document
 * already read, has a Voucher compose the page from one set of VoucherFigures, and hands it to the
 * printer's queue. The part that lets the CFE be verified appears only when the document has a
 * digest, so signing has to be recorded in it before printing. statesWhatIsPrinted goes the other
 * way and makes the check that signCfe runs on the unsigned text.
 */
#include "pos/fiscal/voucher/voucher.hpp"

#include "ground/cfe/qr.hpp"
#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/core/xml_text.hpp"
#include "ground/db/database.hpp"
#include "ground/report/composer.hpp"
#include "pos/fiscal/cfe_lines.hpp"
#include "pos/fiscal/voucher/figures.hpp"
#include "pos/printout/printout.hpp"
#include "pos/till/lookups.hpp"
#include "pos/till/printer_account.hpp"
#include "pos/till/wording.hpp"
#include "schema/credit_terms.hpp"
#include "schema/customers.hpp"

namespace pos {
namespace {

using report::Align;
using report::Block;

constexpr report::Font bold{.bold = true};
constexpr report::Font large{.size = 9, .bold = true};
constexpr report::Font code{.size = 9, .fixedPitch = true};

// In millimetres.
constexpr double gap = 2;
constexpr double amountWidth = 19;
constexpr QSizeF qrSize(32, 32);

constexpr int descriptionLength = 30;
constexpr int securityCodeLength = 6;

report::Cell amountCell(Decimal value) {
    return {plainAmount(value), amountWidth, Align::Right};
}

/// A figure with two decimals, or as many more up to `most` as it needs: the quantity that the CFE states, to three,
/// and a unit price as it is kept, to four, so that a printed line multiplies out.
QString alignedFigure(Decimal value, int width, int most) {
    // Decimals are added until the figure equals its value at `most` places: with most 3, 1.5
    // prints as 1.50 and 0.125 as 0.125; with most 4, 12.3456 keeps all four.
    int decimals = 2;
    while (decimals < most && value.rounded(decimals) != value.rounded(most))
        ++decimals;
    return text::number(value.rounded(most), width, decimals, tillNumbers.ungrouped());
}

report::Cell label(const QString& text, double width) {
    return {text, width, Align::Left, bold};
}

// Composes the page of one document. It keeps references to the context and the document, not
// copies, so both have to outlive it, and its page collects the blocks in the order in which
// compose adds them.
class Voucher {
public:
    Voucher(Context& context, const FiscalDocument& document, report::PrintedAs copy)
        : context_(context), document_(document), header_(document.header), figures_(document), copy_(copy),
          page_("Imprime Comprobante 2015", report::ticketRoll) {}

    report::Document compose() {
        if (copy_ == report::PrintedAs::Copy)
            page_.add(copyNotice(page_).space(gap));
        page_.add(logo(page_).space(gap));
        page_.add(heading());
        page_.add(buyer());
        for (const VoucherFigures::Item& line : figures_.items)
            page_.add(item(line));
        page_.add(totals());
        page_.add(addenda());
        addFinancing();
        if (!document_.digest.isEmpty())
            page_.add(verification());
        return page_.finish();
    }

private:
    Block heading() const {
        const Issuer& issuer = document_.issuer;
        Block block = page_.block();
        block.centred(issuer.name, large).text("RUT: " + issuer.rut, bold).text(issuer.address);
        block.text(issuer.city + ", " + issuer.department).text(issuer.telephone).space(gap);
        block.row({label(documentTypeDescription(context_, header_.key.type), 0),
                   label("Serie", 12),
                   {document_.authorisation.series, 7},
                   label("Nro.", 6),
                   {QString::number(header_.key.number), 12, Align::Right}});
        return block.row({label("Fecha", 9),
                          {dates::formatLong(document_.issued)},
                          label("Moneda", 12),
                          {document_.currencyCode, 7},
                          {{}, 2},
                          {document_.onCredit ? "CREDITO" : "CONTADO", 16, Align::Right, bold}});
    }

    // Goes by the invoice data in the sale's header, not by the Receptor that readReceptor makes
    // for the CFE. Without a RUT there the frame says CONSUMO FINAL, and the customer's account
    // shows only in the addenda.
    Block buyer() const {
        const InvoiceData& buyer = header_.invoiceData;
        const auto content = [&buyer](Block& frame) {
            if (buyer.hasRut())
                frame.centred("RUT COMPRADOR: " + buyer.taxId, bold).paragraph(buyer.name).paragraph(buyer.address);
            else
                frame.centred("CONSUMO FINAL", bold);
        };
        return page_.block().space(gap).framed(content).space(gap);
    }

    Block item(const VoucherFigures::Item& item) const {
        const DescribedLine& line = item.line;
        const QString description = text::cut(line.description, descriptionLength);
        // A single unit fits on one row with its amount. Any other quantity takes a second row:
        // 2.5 at 40 prints 2.50 x 40.00 beside 100.00. The amount is the one from VoucherFigures,
        // so a line that is not billed shows zero whatever its price.
        if (line.quantity == 1)
            return page_.block().row({{description}, amountCell(item.amount)});
        const QString measure = alignedFigure(line.quantity, 8, 3) + ' ' + text::leftAligned(line.unit, 4) + "  x " +
                                alignedFigure(line.value().unitAmount(), 10, 4);
        return page_.block().text(description).row({{measure}, amountCell(item.amount)});
    }

    Block totals() const {
        constexpr double indent = 20;
        Block block = page_.block();
        const auto figure = [&block](const QString& name, Decimal value) {
            block.row({{{}, indent}, {name}, amountCell(value)});
        };
        const QString total = document_.currencySymbol + ' ' + plainAmount(figures_.total);
        block.rule().row({{{}, indent}, {"Total", 12}, {total, 0, Align::Right}}, large);
        // VoucherFigures works this out backwards from the total: 90 charged, with 15 of discounts
        // and 5 of surcharges, gives 100, and 100 - 15 + 5 is 90 again.
        figure("SubTotal", figures_.gross);
        figure("Descuentos", figures_.discounts);
        figure("Recargos", figures_.surcharges);
        block.space(gap);
        figure("IVA Mínimo", figures_.minimumVat);
        figure("IVA Básico", figures_.basicVat);
        return block;
    }

    Block addenda() const {
        constexpr double labelWidth = 18;
        // The cashier named is the one who opened the sale's session, whoever prints the voucher.
        const int cashier = openerOf(context_, header_.session);
        const QString stamp = dates::formatLong(header_.stamp);
        Block block = page_.block();
        block.rule().centred("Adenda", bold).paragraph(header_.observation);
        block.row({{"Cajero", labelWidth},
                   {userCaption(context_, cashier)},
                   {"Sesión " + header_.session, 31, Align::Right}});
        block.row({{"Transacción", labelWidth}, {documentName(header_.owner)}, {stamp, 31, Align::Right}});
        return block.row({{"Cliente", labelWidth}, {customerCaption(context_, header_.customer)}});
    }

    void addFinancing() {
        const auto row = [](const QString& profile, const QString& name, const QString& count, const QString& sum) {
            return std::vector<report::Cell>{
                {profile, 8, Align::Right}, {{}, gap}, {name}, {count, 11, Align::Right}, {sum, 17, Align::Right}};
        };
        page_.add(page_.block()
                      .space(gap)
                      .centred("Financiamiento", bold)
                      .row(row("Perfil", "Descripción", "Cuotas", "Importe")));
        for (const VoucherFigures::Financing& share : figures_.financing) {
            // A profile that is not on record still prints its share, with a blank description, so
            // that the table adds up to the total.
            const db::Row profile = context_.db.findOrBlank(PERFIL, share.profile);
            page_.add(page_.block().row(row(QString::number(share.profile), profile[PERFIL.PlazDesc],
                                            QString::number(profile[PERFIL.MPagCuot]), plainAmount(share.amount))));
        }
    }

    Block verification() const {
        const Authorisation& range = document_.authorisation;
        Block block = page_.block();
        block.rule().image(cfe::qrBitmap(qrText()), qrSize, true);
        // The code is the first six characters of the digest, while the QR code carries the whole
        // digest, so both have to come from the same signature.
        block.row({{"Código de Seguridad", 32}, {document_.digest.left(securityCodeLength), 0, Align::Left, code}});
        block.row({{"Resolución", 32}, {document_.issuer.resolution}});
        block.figure("CAE " + QString::number(range.number), "IVA al Día");
        return block.row({{"Serie " + range.series, 32}, {QString("Rango %1 - %2").arg(range.first).arg(range.last)}});
    }

    /// The total has a decimal point, as commas part the fields.
    QString qrText() const {
        const Authorisation& range = document_.authorisation;
        // The order is part of what the reader of the code expects, since nothing but position
        // tells one field from another. The total is the printed one, and the type is the one that
        // the signed CFE states.
        const QStringList fields = {document_.issuer.rut,
                                    text::number(range.cfeType, 3),
                                    range.series,
                                    QString::number(header_.key.number),
                                    figures_.total.format(2),
                                    dates::format(document_.issued),
                                    document_.digest};
        if (document_.issuer.resolution.isEmpty())
            return fields.join(',');
        // The setting replaces the host alone; the path and the fields stay the same. An issuer
        // without a resolution has returned above with the bare fields.
        const QString host = context_.settings.verbatim("hostQR");
        return "https://" + (host.isEmpty() ? "www.efactura.dgi.gub.uy" : host) + "/consultaQR/cfe?" + fields.join(',');
    }

    Context& context_;
    const FiscalDocument& document_;
    const SaleHeader& header_;
    // Reckoned once for the whole page, so that the items, the totals, the financing and the QR
    // code draw on the same amounts.
    VoucherFigures figures_;
    report::PrintedAs copy_;
    report::Composer page_;
};

} // namespace

void printFiscalVoucher(Context& context, const DocumentKey& key, const report::Printer::Watch& watch,
                        report::PrintedAs copy, const std::function<QString()>& failed) {
    context.person.showStatus("Imprimiendo...");
    // Stands in when the key finds no row: the voucher then prints with the document's type and
    // number, but with no lines and no verification.
    FiscalDocument blank;
    blank.header.key = key;
    printFiscalVoucher(context, readFiscalDocument(context, key).value_or(blank), watch, copy, failed);
}

void printFiscalVoucher(Context& context, const FiscalDocument& document, const report::Printer::Watch& watch,
                        report::PrintedAs copy, const std::function<QString()>& failed) {
    context.person.showStatus("Imprimiendo Comprobante " + alignedName(document.header.key));
    // The document is signed and stored by now, and the till's printer is a queue anyway: the cashier goes on with
    // the next customer while the voucher's fonts are embedded and its file is written, and hears of a failure then.
    const QString name = printedName(context, document);
    const QString named = "el comprobante " + name;
    // A copy, so that the handler set below does not change the caller's own Watch.
    report::Printer::Watch watched = watch;
    watchWaits(context, named, watched);
    if (watched.unknown) {
        // This can run after the function has returned, so it owns its copies of the name and of
        // the caller's handler. It holds the till's person by reference, who therefore has to
        // outlive the print job. The caller's handler runs first, and the warning waits until the
        // till is idle.
        watched.unknown = [&person = context.person, named, unknown = watch.unknown](const QString& said,
                                                                                     bool printsNow) {
            unknown(said, printsNow);
            person.showWhenIdle({paperInDoubt(named, said, printsNow), {}, Message::Tone::Warning});
        };
    }
    // The page is composed here, before it is queued, so the job holds no reference to the
    // document, which may be gone by the time it prints.
    report::printLater(context, Voucher(context, document, copy).compose(), watched, named, failed);
    context.person.showStatus({});
}

QString printedName(Context& context, const FiscalDocument& document) {
    const DocumentKey& key = document.header.key;
    if (document.authorisation.series.isEmpty())
        return documentName(key);
    return QString("%1 Serie %2 Nro. %3")
        .arg(documentTypeDescription(context, key.type), document.authorisation.series)
        .arg(key.number);
}

Decimal voucherTotal(const FiscalDocument& document) {
    return VoucherFigures(document).total;
}

// The figures are worked out now and the returned check holds them by value, so it can be called
// after the document has changed or gone. It gives the first objection that it finds.
CfeCheck statesWhatIsPrinted(const FiscalDocument& document) {
    const CfeLines lines(document, kindOf(document.authorisation.cfeType).value_or(CfeKind::Ticket));
    const Decimal items = lines.itemAmounts();
    const Decimal charged = voucherTotal(document);
    // A document that its rules state otherwise than it was charged asks for what they make of it.
    const bool asksWhatWasCharged = lines.totals().statesWhatWasCharged();
    return [items, charged, asksWhatWasCharged](const QString& cfe) -> std::optional<QString> {
        const auto figure = [&cfe](const QString& name, int occurrence = 1) {
            const QString element = xmltext::elementNamed(cfe, name, occurrence);
            return element.isEmpty() ? std::nullopt : Decimal::parse(xmltext::elementContent(element));
        };
        // An element that the CFE leaves out counts as 0, so one without a MontoNF is held to
        // MntTotal alone.
        const Decimal total = figure("MntTotal").value_or(0);
        const Decimal unbilled = figure("MontoNF").value_or(0);
        const Decimal payable = figure("MntPagar").value_or(0);
        // Tests the CFE against itself before the voucher comes in: 100 in total and 5 not
        // billable have to make 105 payable.
        if (total + unbilled != payable) {
            return QString("El total %1 y el monto no facturable %2 del CFE no suman su monto a pagar %3")
                .arg(total.format(2), unbilled.format(2), payable.format(2));
        }
        // Skipped for a document whose rules make another amount of it than was charged, as the
        // two would differ rightly. The sum of its items is still compared below.
        if (asksWhatWasCharged && payable != charged)
            return QString("El CFE cobra %1 y su comprobante impreso %2").arg(payable.format(2), charged.format(2));
        Decimal stated;
        // Occurrences count from 1, and the first one missing ends the loop, so the number of
        // items need not be known beforehand.
        for (int occurrence = 1; const std::optional<Decimal> amount = figure("MontoItem", occurrence); ++occurrence)
            stated += *amount;
        // Catches an item that was lost or altered while the totals still agree: lines of 60 and
        // 40 come to 100, and a CFE that lists only the 60 is refused.
        if (stated != items)
            return QString("Los ítems del CFE suman %1 y sus líneas %2").arg(stated.format(2), items.format(2));
        return std::nullopt;
    };
}

} // namespace pos
