/*
 * Gives the fiscal tests a till with a certificate, a few products and a supplier, and the steps
 * from a sale to its CFE. A test builds lines with `line()`, `ofKind()` or `rounding()`, writes
 * them with `store()`, may then alter the row through `rowOf()`, and calls `issued()` to sign it
 * and get the XML, which `valuesOf()` flattens for comparison. Shop, database, clock and printer
 * come from the base fixture, and the document's key ties the steps together.
 */
#pragma once

#include "ground/core/xml_text.hpp"
#include "ground/report/output/drawing.hpp"
#include "ground/system/files.hpp"
#include "pos/fiscal/issue.hpp"
#include "pos/fiscal/voucher/voucher.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "schema/creditors.hpp"
#include "tests/support/fiscal/certificate.hpp"
#include "tests/support/fiscal/judges.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/harness/operator/scripted_operator.hpp"

namespace pos {

/// A till with a certificate, and fiscal documents stored as the split of a ticket leaves them.
class FiscalTest : public TillTest {
protected:
    static constexpr int yerba = 100;
    static constexpr int rice = 200;
    static constexpr int milk = 300;
    static constexpr int supplier = 77;
    static constexpr auto buyersRut = "214567890018";

    FiscalTest() {
        // The name holds quotes, accents, angle brackets and an ampersand, so that the ordinary
        // tests also exercise the cleaning of text for XML.
        shop.product(yerba, "YERBA \"ÑANDÚ\" <1KG> & MÁS").barcode("7730000000017");
        shop.product(rice, "ARROZ");
        shop.product(milk, "LECHE");
        shop.product(seed::roundingProduct, "REDONDEO");
        shop.put(ACREED, {{ACREED.Nro_acreed, supplier},
                          {ACREED.Nom_acreed, "MUÑOZ & <HNOS>"},
                          {ACREED.Ruc_acreed, "211234560012"},
                          {ACREED.Cod_pais, seed::uruguay}});
    }

    static SaleLine line(qint64 product, Decimal price, Decimal vatRate, Decimal quantity = 1) {
        return {.product = product, .quantity = quantity, .price = price, .vatRate = vatRate, .profile = cashProfile};
    }

    static SaleLine ofKind(LineKind kind, SaleLine line) {
        // `line` is a copy, so a line shared by several cases keeps its own kind.
        line.kind = kind;
        return line;
    }

    static SaleLine rounding(Decimal difference) {
        return ofKind(LineKind::Rounding, line(seed::roundingProduct, difference, 0));
    }

    /// `header` gives what differs from a sale in pesos to the general public, split from ticket 5.
    DocumentKey store(const QString& type, const SaleLines& lines, SaleHeader header = {}) {
        // `header` is a copy too: a constant such as a test's buyer can serve several documents.
        OpenDocument document{{type}, seed::mainBranch};
        for (const SaleLine& each : lines)
            EXPECT_TRUE(appendLine(context, document, each));
        // Key, status, session and branch are set whatever the caller gave. Below, a customer or
        // currency of 0 and an owner without a type count as not given and take the defaults.
        header.key = document.key;
        header.status = SaleStatus::Pending;
        header.session = till.session;
        header.branch = seed::mainBranch;
        header.customer = header.customer != 0 ? header.customer : seed::generalPublic;
        header.currency = header.currency != 0 ? header.currency : nationalCurrency;
        header.owner = header.owner.type.isEmpty() ? DocumentKey{"TICKAA", 5} : header.owner;
        storeHeader(context, header);
        return document.key;
    }

    db::Query rowOf(const DocumentKey& key) { return db.from(KVENTA).key(key.type, key.number); }

    /// Issues the document and gives its stored CFE, which the authority's schema must admit.
    QString issued(const DocumentKey& key) {
        // On failure the messages that the till showed are printed, which tell why nothing was
        // issued.
        EXPECT_TRUE(issueCfe(till, key)) << person.shown.join('|').toStdString();
        QString xml = rowOf(key).value(KVENTA.kvenXML);
        // Without the schema the XML is returned unchecked, so a test passes on its other
        // expectations alone.
        if (!judges::cfeSchema().isEmpty()) {
            EXPECT_TRUE(judges::obeysSchema(xml));
        }
        return xml;
    }

    /// What a scanner reads from a picture of the printed voucher.
    QString scanned(const DocumentKey& key) {
        ensureApplication();
        printFiscalVoucher(context, key);
        const QString picture = os::getTempFile("png");
        // The last page of the last document printed, so nothing else may be printed in between.
        report::picture(printer.documents.back().pages.back()).save(picture);
        return judges::readCode(picture);
    }

    QString digestOf(const DocumentKey& key) { return rowOf(key).value(KVENTA.KvenDigest); }

    /// The values inside an element, as "Name=value" with blanks between.
    static QString valuesOf(const QString& xml, const QString& element, int occurrence = 1) {
        QStringList values;
        for (const QString& row : xmltext::elementNamed(xml, element, occurrence).split('\n')) {
            // Exactly two < mean an element that opens and closes on its row: <Serie>AA</Serie>
            // becomes Serie=AA. Rows that only open or close a group are skipped, so nested groups
            // come out flat. This relies on XML with one element per row and no indentation.
            if (row.count('<') == 2)
                values += row.mid(1, row.indexOf('>') - 1) + '=' + xmltext::elementContent(row);
        }
        return values.join(' ');
    }

    // Initialised after the base fixture, whose `context` it uses, and before the constructor's
    // body, so the certificate is in place when a test starts.
    const QString certificate = giveCertificate(context);
};

} // namespace pos
