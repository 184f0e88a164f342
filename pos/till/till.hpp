#pragma once
#include "ground/cfe/signer.hpp"
#include "ground/core/context.hpp"
#include "ground/system/files.hpp"
#include "pos/till/cached_tables.hpp"
#include "pos/till/devices.hpp"
#include "pos/till/options.hpp"
#include "pos/till/permission.hpp"
#include "schema/document_key.hpp"
#include "schema/users.hpp"

#include <functional>
#include <memory>

namespace ui {
class Desk;
}

namespace pos {

class CardTerminal;

/// A voucher that the till held back, as it could not note that it handed it to the printer: it prints it once it
/// can, with the next sale's, or at its next start.
struct HeldVoucher {
    DocumentKey ticket;  ///< whose confirmation the till remembers
    DocumentKey voucher; ///< the fiscal document
    bool copy = false;   ///< printed again as a copy
};

/// One running till: the world around it, who is working at it, and what is plugged into it.
/// Rules need only this. Widgets come with the desk, which a till in a test of rules does not have.
struct Till : Context {
    explicit Till(const Context& context, ui::Desk* screens = nullptr) : Context(context), desk_(screens) {}
    Q_DISABLE_COPY_MOVE(Till)
    ~Till() = default;

    /// Where its screens open. Throws std::logic_error when it has none.
    ui::Desk& desk() const;

    const TillOptions options{settings};
    CachedTables cached; ///< as `loadCachedTables` gave them at start-up

    int branch = 0;                 ///< the workstation's, from start-up on
    int user = 0;                   ///< 0 between logins
    TillMode mode = TillMode::None; ///< what the user logged in to do
    QString session;                ///< key of the user's cash session

    std::unique_ptr<Devices> devices = std::make_unique<Devices>(); ///< never null
    CardTerminal* cardTerminal = nullptr;                           ///< without one, cards are typed by hand

    cfe::Signer signer{cfe::Variant::Till}; ///< keeps the company certificate from the first CFE on

    /// Held while the till runs, once it knows the server's process named in its state file to be its own
    /// (`endLeftServerProcess`).
    std::optional<os::FileLock> processClaim;
    /// What `askSupervisor` runs: the permission dialog, or a script in tests. Without it nothing is granted.
    std::function<std::optional<int>(Permission)> supervisorPrompt;
    /// The supervisor who allowed the sale at its payment to be voided, until its void, which records the deed in the
    /// trail with itself, takes it.
    std::optional<int> voidAllowedBy;
    /// Oldest first. The printer's failures, which tell of them, come on the till's own thread, and may come after
    /// the till, as the printer tells what it had left as it ends: they hold the list, not the till.
    std::shared_ptr<std::vector<HeldVoucher>> heldVouchers = std::make_shared<std::vector<HeldVoucher>>();
    /// The till while it runs, for the printer's callbacks, which come on its thread and may come after it has ended.
    const std::shared_ptr<Till* const> running = std::make_shared<Till* const>(this);

private:
    ui::Desk* desk_;
};

/// Copies the company's sales preferences into the settings. Every login does.
void copySalesPreferences(Context& context);

} // namespace pos
