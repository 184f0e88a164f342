/*
 * Checks the in-memory listing by itself: how values are fitted to their columns, how the order
 * and the cursor behave, how rows come from an array and how columns are named and found. The last
 * test lays a listing out as a printed document. Reading and writing go through the listing's
 * current row, so a test that walks or seeks also moves the row that later calls work on.
 */
#include "ground/core/growable_array.hpp"
#include "ground/export/listing.hpp"
#include "ground/export/printout.hpp"
#include "tests/support/printers.hpp"

using namespace listing;
using testing::ElementsAre;

namespace {

// Visits the rows in the listing's present order and leaves the cursor past the last one, so a
// caller has to seek or go to the first before using the current row again.
QStringList walk(Listing& listing, const QString& column) {
    QStringList values;
    for (listing.goToFirst(); !listing.atEnd(); listing.goToNext())
        values << listing.currentValue(column).toString();
    return values;
}

TEST(Listing, AValueTakesTheShapeOfItsColumn) {
    Listing listing({{"nombre", Type::Text, 5}, {"monto", Type::Number, 8, 2}});
    listing.appendRow({"Ñandú gris"});
    listing.setCurrentValue("Monto", 28.215_dec);
    listing.addToCurrentValue("monto", 1);
    listing.addColumn({"fecha", Type::Date});
    // The text is cut to five letters. 28.215 is rounded to 28.22 when stored, and adding 1 gives
    // 29.22. A column added later gives existing rows its empty value.
    EXPECT_THAT(*listing.rows()[0], ElementsAre("Ñandú", 29.22_dec, QDate()));

    listing.setCurrentValue("nombre", "ab   ");
    listing.addToCurrentValue("nombre", "c");
    EXPECT_EQ(listing.currentValue("nombre"), "abc");
    EXPECT_THROW(listing.setCurrentValue("importe", 1), std::out_of_range);
}

TEST(Listing, TheOrderFollowsRowsThatAreFilledLater) {
    Listing listing({{"papel", Type::Number, 4}, {"nombre", Type::Text, 1}});
    listing.orderBy({"papel"});
    // Each row is appended blank and gets its key afterwards. Setting the key moves the row in the
    // order, yet the cursor must stay on it, because the name is set next.
    for (const Row& row : {Row{30, "a"}, Row{4, "b"}, Row{30, "c"}, Row{10, "d"}}) {
        listing.appendRow();
        listing.setCurrentValue("papel", row[0]);
        listing.setCurrentValue("nombre", row[1]);
    }
    EXPECT_THAT(walk(listing, "nombre"), ElementsAre("b", "d", "a", "c"));

    listing.orderBy({"papel"}, Qt::DescendingOrder);
    // Rows with equal keys keep the order of their arrival in both directions: a comes before c,
    // not after it.
    EXPECT_THAT(walk(listing, "nombre"), ElementsAre("a", "c", "d", "b"));
    ASSERT_TRUE(listing.seek({30}));
    EXPECT_EQ(listing.currentValue("nombre"), "a");
    EXPECT_FALSE(listing.seek({11}));
    EXPECT_TRUE(listing.atEnd());

    const Listing narrow = listing.only({"nombre", " papel"});
    // The copy takes its rows in the listing's order: 4 is last when descending, while the last
    // one appended was 10.
    EXPECT_THAT(*narrow.rows().back(), ElementsAre("b", 4));
}

TEST(Listing, AnArrayGivesOnlyTheRowsThatWereWritten) {
    GrowableArray array(10, 2);
    array.assignRow(1, {"uno", 1});
    array.assignRow(2, {"dos", 2});
    Listing listing({{"nombre", Type::Text, 5}, {"valor", Type::Number, 3}});
    listing.appendRowsOf(array);
    EXPECT_THAT(walk(listing, "nombre"), ElementsAre("uno", "dos"));
}

TEST(Listing, ColumnsAreNamedAndFound) {
    QStringList names;
    for (const char* heading : {" Fecha ", "Precio Unit.", "1er pago", "Año", "Ítem", "", "fecha"})
        names << columnNameOf(heading);
    // Each character other than a plain letter or digit becomes an underscore, and a name that
    // doesn't begin with a letter gets an X before it. So Ítem turns into _TEM and then X_TEM. A
    // repeated name gets a number.
    EXPECT_THAT(distinctNames(names),
                ElementsAre("FECHA", "PRECIO_UNIT_", "X1ER_PAGO", "A_O", "X_TEM", "X", "FECHA_2"));

    const Listing listing({{"codigo", Type::Number}, {"fecha", Type::Date}, {"fechavto", Type::Date}});
    EXPECT_EQ(listing.findColumn("fec"), "FECHA");
    EXPECT_EQ(listing.findColumn("monto"), "");
    EXPECT_TRUE(listing.hasColumn("Fecha", Type::Date));
    // Finding a column takes the beginning of a name, but this question needs the whole name and
    // the right type.
    EXPECT_FALSE(listing.hasColumn("FECH", Type::Date));
    EXPECT_FALSE(listing.hasColumn("FECHA", Type::Text));
}

TEST(Printout, RepeatsTheNamesOnEachPageAndLosesNothingOfAWideRow) {
    Listing listing({{"nro", Type::Number, 4}, {"nota", Type::Text, 200}, {"monto", Type::Number, 9, 2}});
    for (int number = 1001; number <= 1100; ++number)
        listing.appendRow({number, "Yerba", 1234.5_dec});
    const QDateTime now(QDate(2026, 3, 16), QTime(10, 0));
    const report::Document narrow = printout(listing, now, tillNumbers);
    ASSERT_EQ(narrow.pages.size(), 2);
    EXPECT_EQ(narrow.lines().count("NRO NOTA MONTO"), 2);
    EXPECT_EQ(narrow.lines().last(), "1100 Yerba 1.234,50");

    listing.addColumn({"otra", Type::Text, 200});
    // The text of twenty words and a last one is too long for a single line, so the count and the
    // last line show that it goes on below instead of being cut.
    listing.appendRow({7, QString("palabra ").repeated(20) + "final", 0, QString(50, u'x')});
    const report::Document wide = printout(listing, now, tillNumbers);
    EXPECT_GT(wide.pages[0].size.width(), wide.pages[0].size.height());
    EXPECT_EQ(wide.text().count("palabra"), 20);
    EXPECT_THAT(wide.lines().last(), HasText("final"));
}

} // namespace
