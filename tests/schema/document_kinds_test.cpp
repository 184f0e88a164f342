/*
 * Checks that the program and the database sort document types into the same kinds. The fixture
 * stores sales of given types and asks the database which ones a condition finds, while the
 * expected answer is worked out in memory from DocumentKey. The tests without a database compare
 * the key's own questions with its general one, and the fiscal codes that are given with those
 * that are recognised.
 */
#include "ground/db/database.hpp"
#include "schema/sale_conditions.hpp"
#include "schema/sales.hpp"
#include "tests/support/database_test.hpp"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAre;

struct DocumentKinds : DatabaseTest {
    /// Stores a sale of each type, all of them belonging to `owner`.
    void store(std::initializer_list<const char*> types, const DocumentKey& owner) {
        for (const char* type : types) {
            // The rows of one call differ only in their type: number and owner are the same for
            // all.
            EXPECT_TRUE(db.insert(KVENTA, {{KVENTA.kventip, type},
                                           {KVENTA.kvennro, 1},
                                           {KVENTA.kvenafctip, owner.type},
                                           {KVENTA.kvenafcnro, owner.number}}));
        }
    }

    QStringList typesWhere(const db::Condition& condition) {
        QStringList types;
        // Ordering by key makes the answer repeatable, and trimming lets a code that comes back
        // padded with blanks equal the plain one.
        for (const QString& type : db.from(KVENTA).where(condition).orderByKey().values(KVENTA.kventip))
            types << type.trimmed();
        return types;
    }
};

// Near misses stand among the real codes: PESOAA beside PEDIAA, F and FAC cut short, and XFCDOT
// with a known beginning in the wrong place.
constexpr auto types = {"TICKAA", "TIENDA", "FCDOTAA", "FCREFAB", "NCDOTAA", "DCDOTAA", "CCDOAA",
                        "DEVOAA", "DEVMAA", "OCOBAA",  "PEDIAA",  "PESOAA",  "F",       "XFCDOT",
                        "NCRFAA", "FACTAA", "FAC",     "REMIAA",  "NDREAA",  "ENVIAA",  "REM"};

TEST_F(DocumentKinds, ATypeIsOfTheSameKindInTheProgramAndInTheDatabase) {
    store(types, {"TICKAA", 1});
    for (const KindOfType& each : documentKinds) {
        QStringList expected;
        for (const char* type : types) {
            if (DocumentKey{type}.is(each.kind))
                expected << type;
        }
        // The rows come back in key order, not in the order of the list above, and the comparison
        // goes element by element.
        expected.sort();
        // An array of one kind takes the overload for several kinds, the plain kind below the
        // other one; both must find the same rows.
        const DocumentKind kind[] = {each.kind};
        EXPECT_THAT(typesWhere(schema::ofKind(KVENTA.kventip, kind)), ElementsAreArray(expected))
            << each.prefix.toString().toStdString();
        EXPECT_THAT(typesWhere(schema::ofKind(KVENTA.kventip, each.kind)), ElementsAreArray(expected))
            << each.prefix.toString().toStdString();
    }
}

// Each test of a key by its kind is the table's row of that kind, and nothing else.
TEST(DocumentKeys, TellTheirKindByTheTableAlone) {
    const struct {
        bool (DocumentKey::*test)() const;
        DocumentKind kind;
    } tests[] = {{&DocumentKey::isOrder, DocumentKind::Order},
                 {&DocumentKey::isContainerReturn, DocumentKind::ContainerReturn},
                 {&DocumentKey::isCollectionOrder, DocumentKind::CollectionOrder},
                 {&DocumentKey::isInvoice, DocumentKind::Invoice},
                 {&DocumentKey::isCreditNote, DocumentKind::CreditNote},
                 {&DocumentKey::isRefund, DocumentKind::Refund},
                 {&DocumentKey::isCollection, DocumentKind::Collection}};
    for (const auto& each : tests) {
        for (const char* type : types) {
            const DocumentKey key{type};
            // Comparing with is() for every type catches a test that accepts too much as well as
            // one that accepts too little.
            EXPECT_EQ((key.*each.test)(), key.is(each.kind)) << type;
        }
    }
    // Both codes begin with PE, so two letters are not enough to make an order.
    EXPECT_FALSE(DocumentKey{"PESOAA"}.is(DocumentKind::Order));
    EXPECT_TRUE(DocumentKey{"PEDIAA"}.is(DocumentKind::Order));
    // An invoice entered as a sale of its own is one of the invoices; a credit note for either kind is a credit note.
    EXPECT_TRUE(DocumentKey{"FACTAA"}.isOneOf(invoices));
    EXPECT_FALSE(DocumentKey{"FAC"}.isOneOf(invoices));
    EXPECT_TRUE(DocumentKey{"NCRFAA"}.isCreditForEither());
    EXPECT_FALSE(DocumentKey{"NCREFAA"}.isCreditForEither());
}

// The start's check of number ranges looks for the codes that the tills give their fiscal documents, and only those.
TEST(FiscalTypeCodes, AreThoseThatTheTillsGive) {
    QStringList given;
    // The nesting of the loops fixes the order expected below. For an invoice, a buyer with RUT
    // turns FCDOT into FCREF, and the supplier's account turns them into FCDOJ and FCREJ.
    for (const DocumentKind kind : postedAsDocuments) {
        for (const bool onSuppliersAccount : {false, true}) {
            for (const bool buyerHasRut : {false, true})
                given << fiscalTypeCode(kind, onSuppliersAccount, buyerHasRut);
        }
    }
    EXPECT_THAT(given, ElementsAre("FCDOT", "FCREF", "FCDOJ", "FCREJ", "NCDOT", "NCREF", "NCDOJ", "NCREJ"));
    for (const QString& code : given)
        EXPECT_TRUE(isFiscalTypeCodeOfTills(code)) << code.toStdString();
    // FCDO is one letter short, FCDOTA one too long, and FCDOA has the right length but an ending
    // that is never given.
    for (const char* code : {"DCDOT", "FACTT", "FCDOTA", "FCDO", "FCDOA", "TICKT", "CCDOJ"})
        EXPECT_FALSE(isFiscalTypeCodeOfTills(QString(code))) << code;
}

TEST_F(DocumentKinds, ATicketsDocumentsAreTheInvoicesCreditNotesAndDebitDocumentsThatNameIt) {
    const DocumentKey ticket{"TICKAA", 7};
    // The order and the collection name the ticket too, so they show that ownership alone does not
    // make a document one of the ticket's.
    store({"FCDOTAA", "NCDOTAA", "DCDOTAA", "PEDIAA", "CCDOAA"}, ticket);
    // An invoice of the next ticket, number 8, which must stay out of both answers although its
    // kind fits.
    EXPECT_TRUE(db.insert(
        KVENTA,
        {{KVENTA.kventip, "FCDOTAB"}, {KVENTA.kvennro, 2}, {KVENTA.kvenafctip, "TICKAA"}, {KVENTA.kvenafcnro, 8}}));
    EXPECT_THAT(typesWhere(schema::documentsOfTicket(ticket)), UnorderedElementsAre("DCDOTAA", "FCDOTAA", "NCDOTAA"));
    // The debit document drops out here: it belongs to the ticket, but its kind is not among those
    // posted by the daemon.
    EXPECT_THAT(typesWhere(schema::ofKind(KVENTA.kventip, postedByTheDaemon) && schema::ownedBy(ticket)),
                UnorderedElementsAre("FCDOTAA", "NCDOTAA"));
}

} // namespace
