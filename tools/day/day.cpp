#include "tools/day/day.hpp"

#include "tools/day/daemon_keeper.hpp"
#include "tools/day/premises/premises.hpp"

#include <algorithm>
#include <ctime>
#include <future>

namespace day {
namespace {

void makeItNoon() {
    constexpr int noon = 12;
    const int hoursWest = QDateTime::currentDateTimeUtc().time().hour() - noon;
    qputenv("TZ", "DAY" + QByteArray::number(hoursWest));
    tzset();
}

void storeTakings(const db::Source& source, const std::vector<Shift>& shifts) {
    db::Database database(source);
    database.transact([&] {
        database.execSQL("CREATE TABLE takings (name text, paper text, currency integer, amount numeric)");
        for (const Shift& shift : shifts) {
            for (QString line : shift.takings)
                database.execSQL("INSERT INTO takings VALUES ('" + line.remove('\'').replace(',', "', '") + "')");
        }
    });
}

} // namespace

Outcome live(const Plan& plan, const tools::ScratchDatabase& shop) {
    makeItNoon();
    furnish(shop.source(), shop.path(), plan.tills, plan.pdfFolder);
    const Schedule schedule = scheduleOf(plan);

    std::atomic<int> served = 0;
    std::vector<std::future<Shift>> shifts;
    for (int till = 1; const std::vector<Job>& jobs : schedule.tills)
        shifts.push_back(
            std::async(std::launch::async, workShift, till++, plan.seed, jobs, shop.path(), std::ref(served)));
    const auto selling = [&] {
        return std::ranges::any_of(shifts, [](const std::future<Shift>& shift) {
            return shift.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
        });
    };

    Outcome outcome;
    try {
        DaemonKeeper daemon(shop.source(), shop.path(), plan.seed);
        for (const int due : schedule.daemonKills) {
            while (served < due && selling())
                daemon.watch();
            daemon.kill();
            ++outcome.daemonKills;
        }
        while (selling())
            daemon.watch();
        daemon.finish();
    } catch (const std::exception& error) {
        outcome.failures << error.what();
    }
    for (std::future<Shift>& shift : shifts)
        outcome.failures << outcome.shifts.emplace_back(shift.get()).failure;
    outcome.failures.removeAll(QString());
    storeTakings(shop.source(), outcome.shifts);
    return outcome;
}

QString certificateOf(const tools::ScratchDatabase& shop) {
    return shop.path("ceibo.pem");
}

} // namespace day
