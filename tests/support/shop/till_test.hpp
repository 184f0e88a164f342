#pragma once
#include "pos/till/till.hpp"
#include "tests/support/recorders.hpp"
#include "tests/support/shop/shop_test.hpp"

#include <deque>

/// Leaves a till as a login would: its workstation bound to the user, the preferences loaded and a session open.
void logIn(pos::Till& till, int user, TillMode mode);

/// Answers a till's requests for permission in place of the dialog. A request that was not expected throws.
class ScriptedSupervisor {
public:
    explicit ScriptedSupervisor(pos::Till& till);
    Q_DISABLE_COPY_MOVE(ScriptedSupervisor)
    ~ScriptedSupervisor();

    /// `staff::supervisor` grants the next request, which must be for that permission. The grant is audited.
    ScriptedSupervisor& grants(pos::Permission permission) { return expect(permission, true); }
    ScriptedSupervisor& refuses(pos::Permission permission) { return expect(permission, false); }

private:
    struct Reply {
        pos::Permission permission;
        bool granted;
    };

    ScriptedSupervisor& expect(pos::Permission permission, bool granted);
    std::optional<int> answer(pos::Permission permission);

    pos::Till& till_;
    std::deque<Reply> replies_;
};

/// Devices that keep what they are sent.
struct RecordingDevices final : pos::Devices {
    /// Gives a till these in place of its own.
    static RecordingDevices& attachTo(pos::Till& till);

    void openScanner() override { ++scannerHolders; }
    bool closeScanner() override;
    void sendToTicketPrinter(const pos::PrintJob& job) override { serialOutput += QString::fromLatin1(job.bytes()); }
    void printUnformatted(const pos::PrintJob& job, const QString& /*printer*/) override {
        rawJobs += QString::fromLatin1(job.bytes());
    }

    int scannerHolders = 0;
    QString serialOutput;
    QStringList rawJobs;
};

/// The texts of the tills' audit trail, oldest first.
std::vector<QString> auditTrail(db::Database& db);

/// A test of a till's rules: the cashier is logged in at a till that has no screens.
class TillTest : public ShopTest {
protected:
    TillTest() { logIn(till, staff::cashier, TillMode::Cashier); }

    /// Runs `acts` on a till of its own at this workstation, logged in as `user`, whose printer is `killed` before it
    /// prints; once that till is gone, forgets what this test's printer and person saw, so that what the next start
    /// says and prints is read alone.
    template <typename Acts>
    void stopsBeforeItPrints(KilledBeforeItPrinted& killed, int user, TillMode mode, const Acts& acts) {
        {
            pos::Till stopping(Context{db, clock, settings, person, killed, random, "CAJA1"});
            logIn(stopping, user, mode);
            acts(stopping);
        }
        printer.documents.clear();
        person.shown.clear();
    }

    pos::Till till{context};
    ScriptedSupervisor supervisor{till};
    RecordingDevices& devices = RecordingDevices::attachTo(till);
};
