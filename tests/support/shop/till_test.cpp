/*
 * Puts a till in the state that a login leaves, and stands in for its supervisor and devices.
 * Expected replies wait in a queue that the till's prompt consumes in order; a mismatch throws at
 * once, and leftovers fail the test on destruction.
 */
#include "tests/support/shop/till_test.hpp"

#include "pos/till/audit.hpp"

void logIn(pos::Till& till, int user, TillMode mode) {
    const seed::Shop shop(till);
    shop.workstation().boundTo(user);
    pos::copySalesPreferences(till);
    till.branch = till.db.findOrBlank(LOGIN, till.workstation)[LOGIN.SucuCod];
    till.user = user;
    till.mode = mode;
    // The session takes the branch read above from the workstation's LOGIN row, so that assignment
    // must come first.
    till.session = shop.session(user).branch(till.branch).key();
}

ScriptedSupervisor::ScriptedSupervisor(pos::Till& till) : till_(till) {
    till.supervisorPrompt = [this](pos::Permission permission) { return answer(permission); };
}

ScriptedSupervisor::~ScriptedSupervisor() {
    for (const Reply& reply : replies_)
        ADD_FAILURE() << "the supervisor was never asked for " << pos::permissionText(reply.permission).toStdString();
}

ScriptedSupervisor& ScriptedSupervisor::expect(pos::Permission permission, bool granted) {
    replies_.push_back({permission, granted});
    return *this;
}

std::optional<int> ScriptedSupervisor::answer(pos::Permission permission) {
    const QString text = pos::permissionText(permission);
    if (till_.db.inTransaction())
        throw std::logic_error("a transaction is open while waiting for: " + text.toStdString());
    // Only the front reply counts: with A and then B expected, being asked for B first throws.
    if (replies_.empty() || replies_.front().permission != permission)
        throw std::logic_error("the supervisor did not expect: " + text.toStdString());
    const bool granted = replies_.front().granted;
    replies_.pop_front();
    if (!granted)
        return std::nullopt;
    if (pos::auditedAsGranted(permission))
        pos::addAuditLine(till_, staff::supervisor, text);
    return staff::supervisor;
}

RecordingDevices& RecordingDevices::attachTo(pos::Till& till) {
    auto devices = std::make_unique<RecordingDevices>();
    // Taken before the move empties the pointer; it stays valid while the till keeps these
    // devices.
    RecordingDevices& attached = *devices;
    till.devices = std::move(devices);
    return attached;
}

bool RecordingDevices::closeScanner() {
    // A close without an open returns false and leaves the count at zero.
    if (scannerHolders == 0)
        return false;
    --scannerHolders;
    return true;
}

std::vector<QString> auditTrail(db::Database& db) {
    return db.from(KAUDTO).orderByKey().values(KAUDTO.kAudTexto);
}
