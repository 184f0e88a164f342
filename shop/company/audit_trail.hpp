#pragma once
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

namespace company {

inline constexpr int currentUser = 0;

/// The events that one writer records in the audit trail of the daemon and the back office. The millisecond is the
/// trail's key, and a writer that records several events in one millisecond would find its own last key taken and pay
/// a statement for each look past it: it remembers the last key that it wrote and takes the next one.
class AuditTrail {
public:
    /// Who `currentUser` is, where the writer has read what tells it: otherwise currentUserCode() reads it.
    using CurrentUser = std::function<int()>;

    explicit AuditTrail(Context& context, CurrentUser currentUser = {})
        : context_(context), userSource_(std::move(currentUser)) {}

    void recordEvent(int user, const QString& text);

    /// From here on the events are kept in memory, each with its millisecond, and written together by store(): a
    /// batch of sales records two or three events a sale, and writes them in one statement before it commits.
    void keepUntilStored();
    /// How many events are kept, for forgetSince() to take back those recorded after: a sale taken back to its
    /// savepoint leaves none of its own.
    [[nodiscard]] std::size_t keptCount() const { return kept_.size(); }
    void forgetSince(std::size_t count);
    /// Writes the kept events in one statement. One whose millisecond somebody else took meanwhile takes the next free
    /// one, and the later ones follow it.
    void store();

private:
    void write(db::Row& row);
    /// Moves each kept event that meets a key another writer took to the next free millisecond.
    void giveFreeKeys(std::vector<db::Row>& rows);

    Context& context_;
    QDateTime lastWritten_;
    CurrentUser userSource_;
    std::optional<int> currentUser_; ///< read once: what binds a user to a workstation is not the trail's to change
    bool keeping_ = false;
    std::vector<db::Row> kept_;
};

/// Records an event in the audit trail of the daemon and the back office.
void recordEvent(Context& context, int user, const QString& text);

} // namespace company
