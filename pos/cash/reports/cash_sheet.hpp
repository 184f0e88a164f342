#pragma once
#include "ground/report/composer.hpp"
#include "pos/cash/tally.hpp"

namespace pos {

/// The look that the printed cash documents share: a framed title, labelled facts, and tables of figures.
class CashSheet {
public:
    /// A table's first column takes the room that its others, of these widths, leave. They are right-aligned.
    using Columns = std::vector<double>;

    CashSheet(const QString& jobName, const QString& title, report::Paper paper);

    void fact(const QString& label, const QString& value);
    void heading(const QString& text);
    void subheading(const QString& text);
    void text(const QString& text);

    /// Starts a table, with those headings if there are any.
    void table(Columns columns, const QStringList& headings = {});
    void row(const QStringList& cells);
    void totalRow(const QStringList& cells);

    /// What `add` adds stays on one page.
    void together(const std::function<void()>& add);

    /// A rule across the paper, with some small print under it.
    void rule(const QString& smallPrint = {});
    /// Heads the document as a copy, above its title: before anything else is added.
    void headAsCopy();

    /// The document as it stands.
    [[nodiscard]] report::Document finish();

private:
    std::vector<report::Cell> cellsOf(const QStringList& texts) const;
    /// Headings wait in `pending_` for the line that follows them, so that no page ends with one.
    void flush();

    report::Font font_;
    double lineHeight_;
    report::Composer composer_;
    report::Block pending_;
    Columns columns_;
    bool holding_ = false;
};

} // namespace pos
