/*
 * Runs the daemon inside a panel that shows its progress, and serves as the console that the
 * daemon calls back. run() starts runDaemon() once the panel opens; from then on report() and
 * waiting() change the counters, lists and status line, while waitForKey() turns keystrokes into
 * the daemon's commands and opens the office menu. The panel's figures are functions over those
 * members, so they show the current state whenever they are evaluated.
 */
#include "daemon/window/status_window.hpp"

#include "daemon/dispatcher/daemon.hpp"
#include "ground/core/dates.hpp"
#include "ground/system/files.hpp"
#include "ground/ui/kit.hpp"
#include "shop/company/identity.hpp"

namespace noctar {
namespace {

void showIdentity(Context& context) {
    const company::Identity identity = company::currentIdentity(context);
    ui::Desk::of(context).setBanner({identity.title, identity.userName, identity.workstation, identity.branchName});
}

class StatusWindow final : public Console {
public:
    StatusWindow(Context& context, const BackOffice& office, const std::function<bool()>& terminating)
        : context_(context), desk_(ui::Desk::of(context)), office_(office), terminating_(terminating),
          panel_(context, "Demonio del Zorvik") {}

    bool run(const RunMode& mode) {
        const QString picture = os::locate("diabo.gif");
        const QString started = dates::formatLong(context_.clock.now());
        panel_.content(
            ui::Row{ui::picture(picture).width(300).when([&] { return !picture.isEmpty(); }),
                    ui::Column{ui::total("Comprobantes procesados", [this] { return panel_.amount(posted_, 0); }),
                               ui::Group{ui::figure("En marcha desde", started),
                                         ui::figure("Último procesado", [this] { return lastPosted_; })},
                               ui::badge([this] { return refusals(); }).when([this] { return !refused_.isEmpty(); }),
                               ui::badge([this] {
                                   return "Esperan una fila tomada: " + held_.join(", ");
                               }).when([this] { return !held_.isEmpty(); }),
                               ui::gap(), ui::note("Para detenerlo, pulse 6 tres veces seguidas mientras descansa.")}
                        .stretch()});
        // Given as a function because menu_ is still empty here and is filled by bound().
        if (office_.menu)
            panel_.menu(menuCaption, menuKey, [this] { return menu_; });
        bool ran = false;
        // The whole life of the daemon passes inside this callback. Its result is kept in a local
        // because run() can only return it after the panel has closed.
        panel_.onOpen([&] {
            ran = runDaemon(context_, *this, mode);
            panel_.close();
        });
        panel_.run();
        return ran;
    }

    std::optional<char16_t> waitForKey(Clock::Duration limit) override {
        // Termination is checked first, so that a daemon told to stop does not sit out another
        // wait. An empty result stands for no key at all.
        const std::optional<ui::Key> key = terminating() ? std::nullopt : desk_.waitForKey(limit);
        if (!key)
            return std::nullopt;
        // The daemon rests between its rounds here, so that is where its menu opens a form.
        if (*key == menuKey && office_.menu) {
            ui::popUpMenu(desk_, menuCaption, menu_);
            // The key was used up by the menu: a null character tells the daemon that something
            // was pressed but is no command.
            return u'\0';
        }
        // Has to come before the range check: Qt numbers Escape far above the ASCII keys, so it
        // would be turned into a null character.
        if (*key == ui::Esc)
            return escape;
        return key->key() <= Qt::Key_AsciiTilde ? static_cast<char16_t>(key->key()) : u'\0';
    }

    /// The banner names the daemon's user, and its menu holds what that user may open.
    void bound() override {
        showIdentity(context_);
        if (office_.menu)
            menu_ = office_.menu();
    }

    [[nodiscard]] bool terminating() const override { return terminating_(); }

    UnitPrice askPrice(const MissingPrice& question) override {
        // Without a function to ask with, the answer is a default UnitPrice.
        return office_.askPrice ? office_.askPrice(question) : UnitPrice{};
    }

    void report(const DocumentKey& sale, PostingResult result) override {
        const QString name = nameOf(sale);
        // Leaving both lists first keeps a sale in one of them at most. A held sale that is then
        // posted disappears, and one refused again moves to the front instead of appearing twice.
        refused_.removeAll(name);
        held_.removeAll(name);
        if (result == PostingResult::Posted) {
            ++posted_;
            lastPosted_ = name + ", a las " + context_.clock.now().time().toString("HH:mm:ss");
        } else if (result == PostingResult::Held) {
            held_.prepend(name);
        } else if (result != PostingResult::NotConfirmed) {
            refused_.prepend(name);
        }
    }

    /// Once it has lasted a few seconds, the status line says what the daemon waits for and since when, until it ends.
    void waiting(const DocumentKey* sale, const QDateTime& since) override {
        constexpr int secondsUnsaid = 3;
        if (sale == nullptr) {
            // Clears the line only if the message is its own, so that another status text is not
            // wiped by a wait too short to be announced.
            if (saysItWaits_)
                desk_.showStatus({});
            // For a wait since 10:00:00, a call at 10:00:02 shows nothing and one at 10:00:03
            // shows the message.
            saysItWaits_ = false;
        } else if (since.secsTo(context_.clock.now()) >= secondsUnsaid) {
            desk_.showStatus(QString("Desde las %1, %2 espera una fila que otro programa tiene tomada")
                                 .arg(since.time().toString("HH:mm:ss"), nameOf(*sale)));
            saysItWaits_ = true;
        }
    }

private:
    static constexpr auto menuCaption = "Oficina";
    static constexpr ui::Key menuKey = ui::alt('O');

    static QString nameOf(const DocumentKey& sale) { return sale.type + ' ' + QString::number(sale.number); }

    [[nodiscard]] QString refusals() const {
        constexpr int named = 3;
        // With five refusals, the three newest are named and " y 2 más" follows.
        const QString others = refused_.size() > named ? QString(" y %1 más").arg(refused_.size() - named) : "";
        return "Sin procesar: " + refused_.mid(0, named).join(", ") + others;
    }

    Context& context_;
    ui::Desk& desk_;
    // This and the function below are held by reference and must outlive the window; runInWindow()
    // ensures it by running the window within its own call.
    const BackOffice& office_;
    const std::function<bool()>& terminating_;
    ui::Panel panel_;
    // Empty until bound() fills it, and again each time the daemon reports a user.
    std::vector<ui::MenuEntry> menu_;
    int posted_ = 0;
    QString lastPosted_ = "ninguno";
    QStringList refused_; ///< the newest first
    QStringList held_;    ///< as long as a row that another program holds, until the next pass; the newest first
    // True while the status line holds the message of waiting().
    bool saysItWaits_ = false;
};

} // namespace

bool runInWindow(Context& context, const RunMode& mode, const BackOffice& office,
                 const std::function<bool()>& terminating) {
    // Fills the banner before the panel is built; bound() does it again for the daemon's user.
    showIdentity(context);
    return StatusWindow(context, office, terminating).run(mode);
}

} // namespace noctar
