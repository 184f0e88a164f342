#include "tools/day/audit/stops.hpp"

#include "tests/support/database_test.hpp"

#include <QTemporaryDir>

namespace {

// What a print queue's printer put out, each job a file named by its history's generation and its number, at a second
// of its own: jobs 1 to 1200 of the first history from noon on, two a second, and jobs 1 and 2 of a second history.
class PrintedJobs : public testing::Test {
protected:
    PrintedJobs() {
        for (int job = 1; job <= 1200; job += 100)
            put(QString("%1-Imprime-Comprobante-2015-X.pdf").arg(job), noon.addSecs(job / 2));
        put("g1-1-Imprime-Comprobante-2015-X.pdf", noon.addSecs(700));
        put("g1-2-Imprime-Comprobante-2015-X.pdf", noon.addSecs(701));
    }

    void put(const QString& name, const QDateTime& out) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.setFileTime(out, QFileDevice::FileModificationTime));
    }

    bool witnessGone(const audit::Witnessed& witnessed, int secondsAfterNoon, const QString& copy) const {
        return audit::PrintHistory(folder.path(), witnessed)
            .witnessGone(noon.addSecs(secondsAfterNoon), QFileInfo(folder.filePath(copy)));
    }

    QTemporaryDir folder;
    const QDateTime noon{QDate(2027, 1, 4), QTime(12, 0)};
};

TEST_F(PrintedJobs, ACopyIsForgivenOnlyWhereTheServerCouldNoLongerProveAnything) {
    const audit::Witnessed keeping500{.printerKeptJobs = 500};
    // Sold at 120 s, when job 201 had come out: the copy as job 701 came with the server keeping 201 to 700 still, and
    // as job 801 or later, once it had let every job of the sale's time go.
    EXPECT_FALSE(witnessGone(keeping500, 120, "701-Imprime-Comprobante-2015-X.pdf"));
    EXPECT_TRUE(witnessGone(keeping500, 120, "801-Imprime-Comprobante-2015-X.pdf"));
    EXPECT_TRUE(witnessGone(keeping500, 120, "1101-Imprime-Comprobante-2015-X.pdf"));
    // A server that keeps every job keeps what proves it.
    EXPECT_FALSE(witnessGone({}, 120, "1101-Imprime-Comprobante-2015-X.pdf"));

    // The day took the history away after the sale, and before the copy; a till's clock runs ahead by seconds.
    const audit::Witnessed restarted{.printerHistoriesTaken = {noon.addSecs(650)}};
    EXPECT_TRUE(witnessGone(restarted, 600, "g1-1-Imprime-Comprobante-2015-X.pdf"));
    EXPECT_TRUE(witnessGone(restarted, 655, "g1-1-Imprime-Comprobante-2015-X.pdf"));
    EXPECT_FALSE(witnessGone(restarted, 670, "g1-1-Imprime-Comprobante-2015-X.pdf"));
    EXPECT_FALSE(witnessGone(restarted, 100, "601-Imprime-Comprobante-2015-X.pdf"));
}

} // namespace
