/*
 * Turns a stored sales document into the element tree of its CFE, or into a failure with a code
 * and a reason for the cashier. The overload that takes a key reads the document and passes it to
 * the other, which settles the buyer, then the type code, then the kind, since each depends on the
 * one before. A Builder made from these is asked for its objection first, and only when there is
 * none does it fill heading, detail, reference, authorisation and fiscal complement. Amounts and
 * items come from CfeLines, and the buyer's part from Receptor.
 */
#include "pos/fiscal/cfe_builder.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/system/program.hpp"
#include "pos/fiscal/cfe_lines.hpp"
#include "pos/fiscal/cfe_parties.hpp"
#include "pos/till/wording.hpp"
#include "schema/company.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

using Code = CfeFailure::Code;

constexpr int ticketCreditNote = cfe::typeCodeOf(CfeKind::Ticket, cfe::Purpose::CreditNote);
constexpr int invoiceCreditNote = cfe::typeCodeOf(CfeKind::Invoice, cfe::Purpose::CreditNote);
constexpr int exportInvoice = cfe::typeCodeOf(CfeKind::Export, cfe::Purpose::Sale);
constexpr int rutLength = 12;

// The authority's codes, in the order of their elements: MntBruto, FmaPago, ModVenta, ViaTransp and IndGlobal.
constexpr int pricesIncludeVat = 1;
constexpr int paidInCash = 1;
constexpr int onCredit = 2;
constexpr int generalRegime = 1;
constexpr int transportNotApplicable = 8;
constexpr int globalReference = 1;

// Decides both which documents besides invoices are accepted by buildStoredCfe and which get a
// reference to the document they affect, so a kind added here changes both.
bool isNote(const DocumentKey& key) {
    return key.isCreditNote() || key.is(DocumentKind::DebitDocument);
}

/// A credit note for either kind, declared as an invoice's, credits a ticket when its buyer is no business.
int cfeTypeOf(const FiscalDocument& document, const Receptor& buyer) {
    // The declared type stands unless three things hold together: it is the invoice credit note's,
    // the key is a credit for either kind, and the buyer is not a business. A ticket's own credit
    // note passes through unchanged.
    const int declared = document.authorisation.cfeType;
    const bool creditsTicket =
        declared == invoiceCreditNote && document.header.key.isCreditForEither() && !buyer.isBusiness();
    return creditsTicket ? ticketCreditNote : declared;
}

/// Fills the CFE of a document whose type code, and so whose kind, is settled.
class Builder {
public:
    // The buyer is taken by value and moved in, while the document is only referred to. The
    // principal and the lines are read here, so objection() and build() work on the same figures.
    Builder(Context& context, const FiscalDocument& document, Receptor buyer, int cfeType, CfeKind kind)
        : context_(context), document_(document), header_(document.header), buyer_(std::move(buyer)),
          principal_(readPrincipal(context, document)), cfeType_(cfeType), kind_(kind), lines_(document, kind) {}

    // The first failed check wins, so the order decides which code the caller sees when several
    // things are wrong. A missing buyer detail is reported ahead of a bad RUT, for instance.
    std::optional<CfeFailure> objection() const {
        if (const QString reason = buyer_.objection(kind_); !reason.isEmpty())
            return CfeFailure{Code::IncompleteBuyer, reason};
        if (sellsOnAnothersAccount(cfeType_) && !principal_)
            return CfeFailure{Code::NoPrincipal, "Falta el proveedor de la venta por cuenta ajena"};
        if (document_.issuer.rut.size() != rutLength || !text::isDigits(document_.issuer.rut))
            return CfeFailure{Code::NotBuilt, "El RUT de la empresa no es válido"};
        if (document_.currencyCode.isEmpty())
            return CfeFailure{Code::NotBuilt, "La moneda no tiene código de DGI"};
        // Covers an empty document, too many items and negative totals, which CfeLines judges by
        // the kind given to the constructor.
        if (const QString reason = lines_.objection(); !reason.isEmpty())
            return CfeFailure{Code::NotBuilt, reason};
        return std::nullopt;
    }

    // Expects objection() to have returned nothing: it checks none of those conditions again and
    // has no way to report a failure.
    cfe::Element build(const QString& timeStamp) const {
        cfe::Element root("dgi_CFEDefType");
        root.setVersion("1.0");
        cfe::Element& body = root[kind_ == CfeKind::Ticket    ? "eTck"
                                  : kind_ == CfeKind::Invoice ? "eFact"
                                                              : "eFact_Exp"];
        body.set("TmstFirma", timeStamp);
        fillHeading(body["Encabezado"]);
        lines_.fillDetail(body["Detalle"]);
        if (isNote(header_.key))
            fillReference(body["Referencia"].add("Referencia"));
        fillAuthorisation(body["CAEData"]);
        if (principal_ && kind_ != CfeKind::Export)
            principal_->fill(body["Compl_Fiscal"]["Compl_Fiscal_Data"], document_.issuer);
        return root;
    }

private:
    // Currency numbers up to the national one count as national, so they get a rate of 1 and no
    // TpoCambio.
    bool inForeignCurrency() const { return header_.currency > nationalCurrency; }

    void fillHeading(cfe::Element& heading) const {
        fillIdentification(heading["IdDoc"]);
        fillIssuer(heading["Emisor"]);
        // An invoice or export always names its buyer; a ticket does so only when its net total,
        // converted to national currency, exceeds the threshold. Lines netting 100 at a rate of 40
        // are compared as 4,000, and a total equal to the threshold leaves the buyer out.
        const Decimal rate = inForeignCurrency() ? exchangeRate() : 1;
        if (kind_ != CfeKind::Ticket || lines_.netTotal() * rate > identificationThreshold(context_))
            buyer_.fill(heading["Receptor"], kind_);
        cfe::Element& totals = heading["Totales"].set("TpoMoneda", document_.currencyCode);
        // Only the stated rate is cut to three decimals; the comparison with the threshold uses it
        // in full.
        if (inForeignCurrency())
            totals.set("TpoCambio", rate.rounded(3));
        lines_.fillTotals(totals);
    }

    // The rate is what one unit of the document's currency converts to on its issue date. A zero
    // from the same-day criterion means that no rate was found, and the latest official one is
    // used instead.
    Decimal exchangeRate() const {
        const auto rate = [this](prices::RateCriterion criterion) {
            return prices::convertCurrency(context_, 1, header_.currency, nationalCurrency, document_.issued,
                                           criterion);
        };
        const Decimal ofTheDay = rate(prices::sameDayOfficial);
        return ofTheDay != 0 ? ofTheDay : rate(prices::latestOfficial);
    }

    void fillIdentification(cfe::Element& id) const {
        id.set("TipoCFE", cfeType_).set("Serie", document_.authorisation.series).set("Nro", header_.key.number);
        // What its voucher is headed, CONTADO or CREDITO.
        id.set("FchEmis", cfeDate(document_.issued)).set("FmaPago", document_.onCredit ? onCredit : paidInCash);
        id.set("InfoAdicionalDoc", alignedName(header_.key) + text::number(header_.customer, 7) + " [ " +
                                       os::programName().toUpper() + ' ' + os::programVersion() + " ] Kav Consultores");
        // Agrees with CfeLines::figuresOf, which states a ticket's billed lines with VAT included
        // and those of the other kinds net. Changing one without the other would misstate the
        // prices.
        if (kind_ == CfeKind::Ticket) {
            id.set("MntBruto", pricesIncludeVat);
        } else if (kind_ == CfeKind::Export) {
            // The schema asks the notes, too, for a clause and a way of transport.
            id.set("ClauVenta", "N/A").set("ViaTransp", transportNotApplicable);
            // Notes of an export stay at "N/A" and carry no ModVenta.
            if (normalType(cfeType_) == exportInvoice)
                id.set("ClauVenta", "FOB").set("ModVenta", generalRegime);
        }
    }

    void fillIssuer(cfe::Element& element) const {
        const Issuer& issuer = document_.issuer;
        // The branch is that of the session in which the document was made, not of the till
        // running now. Its authority code is stated when positive, otherwise its own number:
        // branch 3 with code 0 gives 3, with code 17 gives 17.
        const int branch = context_.db.findOrBlank(KSESION, header_.session)[KSESION.SucuCod];
        const int authorityCode = context_.db.findOrBlank(SUCU, branch)[SUCU.SucuCDGI];
        element.set("RUCEmisor", issuer.rut).set("RznSoc", issuer.name);
        element.set("CdgDGISucur", authorityCode > 0 ? authorityCode : branch);
        element.set("DomFiscal", issuer.address).set("Ciudad", issuer.city).set("Departamento", issuer.department);
    }

    void fillReference(cfe::Element& reference) const {
        reference.set("NroLinRef", 1);
        const DocumentKey& affected = header_.owner;
        if (!affected.isNumbered())
            return;
        // An affected document whose type has an authority code is cited by type, series and
        // number. One without is covered by a global reference, which gives the note's remark as
        // its reason, or a fixed text when that is blank.
        if (const int affectedType = authorityTypeCode(context_, affected.type); affectedType > 0) {
            reference.set("TpoDocRef", affectedType).set("Serie", seriesOf(affected.type));
            reference.set("NroCFERef", affected.number);
        } else {
            const QString remark = header_.observation.trimmed();
            reference.set("IndGlobal", globalReference);
            reference.set("RazonRef", remark.isEmpty() ? "DEVOLUCION DE ENVASES" : remark);
        }
    }

    void fillAuthorisation(cfe::Element& element) const {
        const Authorisation& range = document_.authorisation;
        element.set("CAE_ID", range.number).set("DNro", range.first).set("HNro", range.last);
        element.set("FecVenc", cfeDate(range.expiry));
    }

    Context& context_;
    // header_ points into this document, so the caller must keep it alive as long as the Builder.
    const FiscalDocument& document_;
    const SaleHeader& header_;
    Receptor buyer_;
    std::optional<Principal> principal_;
    int cfeType_;
    CfeKind kind_;
    CfeLines lines_;
};

} // namespace

std::variant<cfe::Element, CfeFailure> buildStoredCfe(Context& context, const DocumentKey& key,
                                                      const QString& timeStamp) {
    const auto document = readFiscalDocument(context, key);
    if (!document)
        return CfeFailure{Code::NotBuilt, "No existe el comprobante"};
    return buildStoredCfe(context, *document, timeStamp);
}

std::variant<cfe::Element, CfeFailure> buildStoredCfe(Context& context, const FiscalDocument& document,
                                                      const QString& timeStamp) {
    const DocumentKey& key = document.header.key;
    context.person.showStatus("Procesando CFE " + alignedName(key));
    // A range number of zero means that the document has no authorisation, so it stops before the
    // buyer is read.
    if (document.authorisation.number == 0)
        return CfeFailure{Code::NoRange, "No se Encontró CAE"};
    const Receptor buyer = readReceptor(context, document);
    const int cfeType = cfeTypeOf(document, buyer);
    const std::optional<CfeKind> kind = kindOf(cfeType);
    // Both tests are needed: the type code must belong to a known kind, which the Builder's
    // constructor takes, and the document itself must be an invoice or a note, whatever its code
    // says.
    if (!kind || !(key.isInvoice() || isNote(key)))
        return CfeFailure{Code::NotBuilt, "La caja no emite este tipo de CFE"};
    const Builder builder(context, document, buyer, cfeType, *kind);
    if (const auto objection = builder.objection())
        return *objection;
    return builder.build(timeStamp);
}

} // namespace pos
