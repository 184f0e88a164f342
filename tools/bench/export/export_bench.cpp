/*
 * Times the export of one large listing in each of seven formats, taking turns within a round.
 * Every sample builds the listing afresh and writes it out, so the figures include the filling.
 * Six of the codes or fewer may go through writeFile(); a workbook is filled and saved through an
 * object of its own.
 */
#include "ground/export/files/data_sheet.hpp"
#include "ground/export/files/files.hpp"
#include "tools/bench/bench.hpp"

#include <QTemporaryDir>

// The longest grid, 10,000 rows of six columns, from filling the listing to the finished file.
namespace {

using namespace listing;

const QDate today(2026, 3, 16);

Listing longestGrid() {
    Listing sales({{"numero", Type::Number, 7},
                   {"fecha", Type::Date, 8},
                   {"cliente", Type::Text, 30},
                   {"producto", Type::Text, 30},
                   {"cantidad", Type::Number, 10, 4},
                   {"importe", Type::Number, 14, 2}});
    for (int number = 1; number <= 10'000; ++number)
        sales.appendRow({number, today.addDays(-number % 365), QString("MUÑOZ PÉREZ %1").arg(number),
                         "YERBA MATE SUAVE 1KG", number % 7, Decimal::scaled(number * 137, 2)});
    return sales;
}

void exportOnce(Format format, const QString& path) {
    if (format != Format::Workbook) {
        writeFile(longestGrid(), {format, path}, today);
        return;
    }
    // `path` plays no part here, as save() is given none.
    Workbook workbook;
    writeDataSheet(workbook, longestGrid());
    workbook.save();
}

void exportEveryFormat(benchmark::State& state) {
    const QTemporaryDir folder;
    std::map<QString, std::vector<double>> samples;
    for ([[maybe_unused]] auto round : state) {
        // Each code must be one that formatOf() knows, since its result is dereferenced unchecked.
        // It also names the file, so later rounds write to the same path.
        for (const char* code : {"XLS", "XL5", "WK1", "TXT", "DAT", "DBF", "MSE"})
            samples[code].push_back(bench::milliseconds([&] { exportOnce(*formatOf(code), folder.filePath(code)); }));
    }
    for (const auto& format : samples)
        bench::figure(state, "export_10000_ms_" + format.first.toLower(), bench::percentile(format.second, 50), "ms");
}

BENCHMARK(exportEveryFormat)->Iterations(5);

} // namespace
