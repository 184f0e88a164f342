/*
 * Records the server process that serves this till, and ends the recorded one left by an earlier
 * run. The lock comes first, then the old record is read and its process ended, and last the
 * current one is written over it. A replaced connection only rewrites the record, under the same
 * claim.
 */
#include "pos/till/server_process.hpp"

#include "ground/db/database.hpp"
#include "pos/till/state_files.hpp"
#include "pos/till/till.hpp"

namespace pos {
namespace {

StateFile processFile(const Context& context) {
    return {context, Remembered::ServerProcess};
}

std::optional<db::ServerProcess> recalled(const Context& context) {
    const std::vector<QStringList> lines = processFile(context).lines();
    if (lines.empty() || lines[0].size() < 2)
        return std::nullopt;
    bool isNumber = false;
    bool isMoment = false;
    // Both words must be whole numbers: "4711 12x" gives nothing, and so no process is ended.
    const db::ServerProcess process{lines[0][0].toLongLong(&isNumber), lines[0][1].toLongLong(&isMoment)};
    return isNumber && isMoment ? std::optional(process) : std::nullopt;
}

void remember(const Context& context) {
    if (const std::optional<db::ServerProcess> current = context.db.serverProcess())
        std::ignore = processFile(context).write(
            {QString::number(current->id) + ' ' + QString::number(current->startedMicroseconds)});
}

} // namespace

std::optional<os::FileLock> endLeftServerProcess(Context& context) {
    const std::optional<db::ServerProcess> current = context.db.serverProcess();
    if (!current)
        return std::nullopt;
    os::LockAttempt claim = processFile(context).lock();
    if (!claim.failure.isEmpty()) {
        context.person.warn(
            "El programa no puede saber si otro igual a él usa esta conexión: " + claim.failure +
            ".\n\nSigue sin ese resguardo: si se cerrara de golpe, lo que tuviera tomado en el servidor "
            "quedaría tomado hasta que el servidor lo note. Avise al técnico.");
        return std::nullopt;
    }
    if (!claim.lock)
        return std::nullopt; // the till that wrote it is alive
    // A record equal to the current process is this very connection, which must not be ended.
    if (const std::optional<db::ServerProcess> left = recalled(context); left && left != current) {
        try {
            context.db.endServerProcess(*left);
        } catch (const db::ConnectionLost&) {
            // It ends once it is out of the commit that holds it, if the server ever lets it: the till goes on.
        }
    }
    // Comes after the attempt to end the old process, whose record this replaces.
    remember(context);
    return std::move(claim.lock);
}

void rememberServerProcess(const Till& till) {
    // Without the claim, the write could replace the record of another till that is still alive.
    if (till.processClaim)
        remember(till);
}

} // namespace pos
