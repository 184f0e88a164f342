#pragma once
#include "daemon/receivables/calendar.hpp"
#include "daemon/receivables/due_rows.hpp"

#include <map>

namespace noctar {

/// One line of a document, as far as its due dates go.
struct PlannedLine {
    Decimal amount; ///< with VAT
    int profile = 0;
    QString priority = {};     ///< the letter of the product's subfamily
    DocumentKey credited = {}; ///< on a credit note, the invoice that the line corrects
};

/// The due dates of one document. They are gathered line by line and stored together, so each is rounded once.
class DueDatePlan {
public:
    DueDatePlan(Books& books, DocumentKey document, int customer, QDate date);

    /// Spreads a line over the instalments of its profile: as the document's own due dates, or as payments of the
    /// invoice that it credits. A line that credits more than that invoice still owes is left unplanned.
    void planLine(const PlannedLine& line);

    void store();
    /// The rows that store() would write, for a caller that writes them with others and then completes each with
    /// accumulated().
    std::vector<db::Row> rows();

private:
    struct Instalment {
        int days = 0;
        Decimal percentage;
    };
    struct Profile {
        TermType type = TermType::None;
        QString paymentClass;
        std::vector<Instalment> instalments;
    };
    struct Share {
        DocumentKey owner;
        Due due;
        Decimal amount;
    };

    const Profile& profile(int code);
    const Statement& statement();
    [[nodiscard]] Decimal plannedUnder(const DocumentKey& owner) const;
    void spread(const PlannedLine& line, const DocumentKey& owner, bool skipDownPayment);
    void add(const Share& share);

    Books& books_;
    Context& context_;
    DocumentKey document_;
    int customer_;
    QDate date_;
    std::map<int, Profile> profiles_;
    std::optional<Statement> statement_;
    std::vector<Share> shares_;
};

/// The class letter of a profile's payment medium; blank when it has none.
QString paymentClassOf(Books& books, int profile);

} // namespace noctar
