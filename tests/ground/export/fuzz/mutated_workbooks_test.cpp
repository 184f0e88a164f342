/*
 * Damages copies of one exported workbook and checks that each is either read or refused with one
 * of the known reasons. All rounds write to the same path and read from it, and the counts of both
 * outcomes are kept as test properties.
 */
#include "ground/export/files/excel.hpp"
#include "ground/export/files/spreadsheet_import.hpp"
#include "ground/system/files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <random>

namespace listing {
namespace {

using testing::AnyOf;
using testing::HasSubstr;
using testing::StartsWith;

/// Our own Excel 97 export, with a few bytes changed at random past its signature, read again and again. One seed
/// replays a round that fails.
TEST(MutatedWorkbooks, AreReadOrRefusedWithAReasonAndNeverTakeTheReaderDown) {
    constexpr int rounds = 400;
    constexpr int mostChanges = 48;
    constexpr qsizetype signature = 8;
    // The standard fixes the numbers that this generator gives for a seed, so a round gets the
    // same bytes with any library.
    constexpr std::mt19937::result_type seed = 1997;

    Listing prices{{{"Fecha", Type::Date, 8}, {"Importe", Type::Number, 12, 2}, {"Descripción", Type::Text, 60}}};
    for (int row = 0; row < 20; ++row)
        prices.appendRow(
            {QDate(2026, 3, 1).addDays(row), Decimal::scaled(125 * row, 1), "Artículo " + QString(row, 'x')});
    const QByteArray original = excelFile(prices, Format::Excel97);
    const QTemporaryDir folder;
    const QString path = folder.filePath("mutado.xls");

    std::mt19937 chance(seed);
    int read = 0;
    int refused = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        QByteArray file = original;
        // Makes 1 to 48 changes. They may fall on the same byte twice or write the value already
        // there, so a round can change less than it draws. The right side of the assignment is
        // evaluated first: the new value is drawn before its position, and swapping them would
        // alter every round.
        for (auto changes = 1 + chance() % mostChanges; changes > 0; --changes)
            file[signature + static_cast<qsizetype>(chance() % (file.size() - signature))] =
                static_cast<char>(chance());
        ASSERT_TRUE(os::writeWholeFile(path, file));
        const Sheet sheet = readSheet(path);
        if (sheet.cells) {
            ++read;
            continue;
        }
        ++refused;
        EXPECT_THAT(sheet.failure.toStdString(),
                    AnyOf(StartsWith("No se pudo abrir la planilla"), HasSubstr(" está dañado: "),
                          HasSubstr(" no se terminó de leer en ")))
            << "round " << round;
    }
    const auto took = std::chrono::steady_clock::now() - started;
    RecordProperty("read", read);
    RecordProperty("refused", refused);
    // Both counts must be above zero, or the rounds would have tried only one of the two outcomes.
    EXPECT_GT(read, 0) << "a change that a reader passes over still reads";
    EXPECT_GT(refused, 0);
    EXPECT_LT(took, std::chrono::seconds(30));
}

} // namespace
} // namespace listing
