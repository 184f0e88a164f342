#include "daemon/dispatcher/dispatcher.hpp"

#include "daemon/prices/current_price.hpp"
#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "schema/sale_conditions.hpp"
#include "schema/sales.hpp"
#include "schema/stock.hpp"

#include <map>

namespace noctar {
namespace {

using namespace std::chrono_literals;

constexpr auto loopReach = 8h;
constexpr auto onePassReach = 16h;
constexpr auto pauseLength = 10s;
constexpr auto restLength = 60s;
constexpr auto retryMargin = 5min;
constexpr char16_t stopKey = u'6';
/// Some forty batches.
constexpr int salesInPage = 2000;

QDateTime before(const QDateTime& moment, std::chrono::seconds span) {
    return moment.addSecs(-span.count());
}

QDateTime firstScanStart(const RunMode& mode, const QDateTime& now) {
    if (mode.day.isValid())
        return mode.day.startOfDay();
    return mode.onePass ? mode.start.value_or(before(now, onePassReach)) : before(now, loopReach);
}

class Dispatcher {
public:
    Dispatcher(Context& context, Console& console, const RunMode& mode)
        : context_(context), console_(console), mode_(mode), scanFrom_(firstScanStart(mode, context.clock.now())),
          retryFrom_(scanFrom_) {}

    void run() {
        State state = State::Scanning;
        try {
            while (state != State::Done && !console_.terminating())
                state = step(state);
        } catch (const Terminated&) {
            return;
        }
    }

private:
    enum class State { Scanning, Pausing, Resting, RefreshingPrices, Done };

    /// A question was closed by the program's end, not answered: its sale stays for the next run.
    struct Terminated : std::exception {};

    State step(State state) {
        switch (state) {
        case State::Scanning: return scan();
        case State::Pausing: return pause();
        case State::Resting: return rest();
        case State::RefreshingPrices: return refreshPrices();
        case State::Done: break;
        }
        return State::Done;
    }

    State scan() {
        context_.person.showStatus("El Demonio Despierta . . .");
        const QDateTime started = context_.clock.now();
        QDateTime firstMark;
        QDateTime lastMark;
        std::map<std::pair<QString, int>, QDateTime> offered; ///< with its stamp, until its batch has committed
        SalesPosting posting(
            context_, [this](const MissingPrice& question) { return askPrice(question); },
            [&](const DocumentKey& sale, PostingResult result) {
                const QDateTime stamp = offered.extract({sale.type, sale.number}).mapped();
                // A sale that a held row kept waiting is offered again at the next pass.
                if (result != PostingResult::Posted && result != PostingResult::NotConfirmed &&
                    result != PostingResult::Held)
                    refused_[{sale.type, sale.number}] = stamp;
                console_.report(sale, result);
                if (result != PostingResult::Posted)
                    return;
                lastMark = stamp;
                if (!firstMark.isValid())
                    firstMark = before(lastMark, 1s);
            },
            [this](const DocumentKey* sale, const QDateTime& since) { console_.waiting(sale, since); });
        posting.rememberCostlessSearchesIn(costlessSearches_);
        // The backlog a page at a time, each after the last sale of the one before: a daemon that starts behind
        // thousands of sales posts the first of them at once, not after reading them all.
        std::optional<db::Row> lastRead;
        do {
            const std::vector<db::Row> page = confirmedSales(lastRead);
            std::vector<DocumentKey> sales;
            for (const db::Row& row : page) {
                const DocumentKey sale{row[KVENTA.kventip], row[KVENTA.kvennro]};
                const QDateTime stamp = row[KVENTA.kvenTimeSt];
                if (isSetAside(sale, stamp))
                    continue;
                offered[{sale.type, sale.number}] = stamp;
                sales.push_back(sale);
            }
            // The posting reads the next sales' rows together.
            posting.expect(sales);
            for (const DocumentKey& sale : sales) {
                if (console_.terminating()) {
                    posting.finish();
                    return State::Done;
                }
                posting.post(sale);
            }
            // Its last batch is committed before the next page is read, which finds every sale of it posted.
            posting.finish();
            lastRead = std::ssize(page) < salesInPage ? std::nullopt : std::optional(page.back());
        } while (lastRead);

        const QDateTime ended = context_.clock.now();
        if (!firstMark.isValid()) {
            caughtUp();
            retryFrom_ = before(ended, retryMargin);
            return State::Resting;
        }
        const bool fallingBehind = started.secsTo(ended) > firstMark.secsTo(lastMark);
        if (!fallingBehind)
            caughtUp();
        retryFrom_ = before(firstMark, fallingBehind ? retryMargin : 2 * retryMargin);
        return fallingBehind ? State::Scanning : State::Pausing;
    }

    /// The stock movements that the batches left apart go among the rest, so that between backlogs the table holds
    /// every one.
    void caughtUp() { context_.db.moveRecentRows(STKMOV); }

    /// The next page of the confirmed sales, in the order in which they are posted: from the first, or after one.
    [[nodiscard]] std::vector<db::Row> confirmedSales(const std::optional<db::Row>& after) const {
        db::Query sales = context_.db.from(KVENTA);
        sales.where(KVENTA.kvenstatus == SaleStatus::Confirmed && KVENTA.kvenTimeSt >= scanFrom_)
            .where(schema::ofKind(KVENTA.kventip, postedByTheDaemon));
        if (mode_.onePass && mode_.day.isValid())
            sales.where(KVENTA.kvenTimeSt <= mode_.day.addDays(1).startOfDay());
        if (after) {
            const QDateTime stamp = (*after)[KVENTA.kvenTimeSt];
            const QString type = (*after)[KVENTA.kventip];
            const int number = (*after)[KVENTA.kvennro];
            // The first term alone keeps the search to the index's range.
            sales.where(KVENTA.kvenTimeSt >= stamp && (KVENTA.kvenTimeSt > stamp || KVENTA.kventip > type ||
                                                       (KVENTA.kventip == type && KVENTA.kvennro > number)));
        }
        return sales.select(KVENTA.kventip, KVENTA.kvennro, KVENTA.kvenTimeSt)
            .orderBy(KVENTA.kvenTimeSt)
            .orderByKey()
            .limit(salesInPage)
            .all();
    }

    /// However old, a sale is offered once; a refused one only while it is recent.
    [[nodiscard]] bool isSetAside(const DocumentKey& sale, const QDateTime& stamp) const {
        const auto refusal = refused_.find({sale.type, sale.number});
        return refusal != refused_.end() && refusal->second == stamp && stamp < retryFrom_;
    }

    UnitPrice askPrice(const MissingPrice& question) {
        const UnitPrice answer = console_.askPrice(question);
        if (console_.terminating())
            throw Terminated();
        return answer;
    }

    State pause() {
        context_.person.showStatus("El Demonio hace una Pausa . . .");
        console_.waitForKey(pauseLength);
        return State::Scanning;
    }

    State rest() {
        context_.person.showStatus("El Demonio Descansa . . .");
        if (console_.waitForKey(restLength) == stopKey && console_.waitForKey(1s) == stopKey &&
            console_.waitForKey(1s) == stopKey)
            return State::Done;
        const QTime time = context_.clock.now().time();
        return QTime(2, 0) < time && time < QTime(5, 0) ? State::RefreshingPrices : afterIdlePass();
    }

    State refreshPrices() {
        context_.person.showStatus("El Demonio 6 está actualizando Precios Vigentes");
        refreshOvertakenPrices(context_, [this] {
            return console_.terminating() || (console_.waitForKey(0s) == Console::escape &&
                                              context_.person.confirm("¿Cancela el programa? (S/N)", {}, Answer::No));
        });
        return afterIdlePass();
    }

    [[nodiscard]] State afterIdlePass() const { return mode_.onePass ? State::Done : State::Scanning; }

    Context& context_;
    Console& console_;
    const RunMode& mode_;
    const QDateTime scanFrom_;
    QDateTime retryFrom_;
    std::map<std::pair<QString, int>, QDateTime> refused_; ///< with its stamp: confirmed anew, a sale starts afresh
    /// What one pass's batches found of the costs that are not there, for the next: a caught-up daemon starts a pass
    /// every few seconds, and would otherwise search each product again each time.
    BatchMemory::CostlessSearches costlessSearches_;
};

} // namespace

RunMode RunMode::from(const QString& daemon, const QString& timeStart) {
    RunMode mode{.onePass = daemon.startsWith(u"FUGAZ")};
    if (!timeStart.isEmpty())
        mode.start = dates::parseDateTime(timeStart).value_or(QDateTime());
    return mode;
}

void runPostingLoop(Context& context, Console& console, const RunMode& mode) {
    Dispatcher(context, console, mode).run();
}

} // namespace noctar
