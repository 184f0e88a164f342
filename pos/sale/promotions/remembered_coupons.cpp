/*
 * Keeps the coupon print jobs in a text file, one job to a line, so that they can be recalled
 * after a stop. lineOf and jobIn are the two directions of the format and must change together.
 * The public functions open the file through JobsFile, which is built from those two, readJobs and
 * keyOf.
 */
#include "pos/sale/promotions/remembered_coupons.hpp"

#include "pos/till/wording.hpp"

#include <QUrl>

namespace pos {
namespace {

// A job is a line "TICKAA 12 PROMOTION KIND JOB COPIES TO-CLAIM DRAW-CODE" followed by the words of its note
// (`wordsOf(PrintoutNote)`): the draw code percent-encoded, "-" standing for a blank one.
constexpr int figures = 8;
const QString blank = QStringLiteral("-");

// The hyphen is encoded as well, so a draw code of "-" is written as "%2D" and is not read back as
// blank. Encoded spaces keep the code a single word, which the split by position relies on.
QString wordOf(const QString& drawCode) {
    return drawCode.isEmpty() ? blank : QString::fromLatin1(QUrl::toPercentEncoding(drawCode, {}, "-"));
}

QString lineOf(const RememberedCoupons& job) {
    return (QStringList{documentName(job.ticket), QString::number(job.promotion),
                        QString(QChar(static_cast<char>(job.kind))), QString::number(job.job),
                        QString::number(job.copies), QString::number(job.toClaim), wordOf(job.drawCode)} +
            wordsOf(job.note))
        .join(' ');
}

// The document name takes words 0 and 1, so the promotion is word 2, the kind 3, the job 4, the
// copies 5, the coupons to claim 6 and the draw code 7.
std::optional<RememberedCoupons> jobIn(const QStringList& words) {
    const std::optional<DocumentKey> ticket = keyInWords(words);
    bool whole = words.size() >= figures && ticket && words[3].size() == 1;
    // A word that is not a number clears `whole`. QStringList::value gives an empty string past
    // the end, so a short line fails here without an access out of range.
    const auto figure = [&](int word) {
        bool number = false;
        const int value = words.value(word).toInt(&number);
        whole = whole && number;
        return value;
    };
    RememberedCoupons job{.ticket = ticket.value_or(DocumentKey{}),
                          .promotion = figure(2),
                          .job = figure(4),
                          .copies = figure(5),
                          .toClaim = figure(6)};
    // The kind and the draw code are read by index, so they must wait until the line is known to
    // have them.
    if (!whole)
        return std::nullopt;
    job.kind = static_cast<PrizeKind>(words[3][0].toLatin1());
    job.drawCode = words[7] == blank ? QString() : QUrl::fromPercentEncoding(words[7].toLatin1());
    job.note = noteIn(words.mid(figures));
    return job;
}

std::vector<RememberedCoupons> readJobs(const StateFile& file) {
    return recordsOfLines<RememberedCoupons>(file, jobIn, [](const QStringList&) { return figures; });
}

/// A job is known by its win and its number.
QString keyOf(const RememberedCoupons& job) {
    return QStringList{documentName(job.ticket), QString::number(job.promotion), QString::number(job.job)}.join(' ');
}

using Jobs = PrintoutLines<RememberedCoupons, readJobs, lineOf, keyOf>;
using JobsFile = PrintoutFile<Jobs>;

} // namespace

StateFile couponsFile(const Context& context) {
    return {context, Remembered::Coupons};
}

bool rememberCoupons(const StateFile& file, const std::vector<RememberedCoupons>& jobs) {
    return JobsFile(file).change([&](std::vector<RememberedCoupons>& remembered) {
        // Old jobs of the same win go first, whatever their number: if a win had 3 jobs and now
        // has 2, the third does not linger. The new ones join at the end, which keeps the list
        // oldest first. An empty `jobs` removes nothing.
        for (const RememberedCoupons& job : jobs)
            std::erase_if(remembered, [&](const RememberedCoupons& each) { return each.isOfTheSameWinAs(job); });
        remembered.insert(remembered.end(), jobs.begin(), jobs.end());
        return true;
    });
}

std::vector<RememberedCoupons> recallCoupons(const StateFile& file) {
    return JobsFile(file).recall();
}

bool changeNote(const StateFile& file, const RememberedCoupons& job, const std::function<void(PrintoutNote&)>& change) {
    return JobsFile(file).changeNote(job, change);
}

void forgetCoupons(const StateFile& file, const RememberedCoupons& job) {
    JobsFile(file).forget(job);
}

void forgetCouponsOf(const StateFile& file, const DocumentKey& ticket,
                     const std::function<bool(const RememberedCoupons&)>& keeps) {
    // The lambda reports whether it removed a job. `keeps` is asked only about jobs of this
    // ticket, and must hold a function if there are some.
    JobsFile(file).change([&](std::vector<RememberedCoupons>& jobs) {
        return std::erase_if(jobs, [&](const RememberedCoupons& job) { return job.ticket == ticket && !keeps(job); }) >
               0;
    });
}

} // namespace pos
