#pragma once
#include "ground/core/context.hpp"
#include "ground/db/database.hpp"

/// Builders of the rows that a shop runs on, for the tests and the demo shop. Every call writes at once, and naming a
/// thing that exists already gives its builder, so one line both makes and changes:
///
///     shop.product(100, "YERBA 1KG").price("100.00").vat(22);
///     shop.product(100).set(PRODUC.ProdPeso, 1);
namespace seed {

/// A number written as `100`, `99.90_dec` or `"99.90"`.
struct Amount : Decimal {
    Amount(Decimal number) : Decimal(number) {}
    Amount(int whole) : Decimal(whole) {}
    Amount(const char* digits) : Decimal(parse(std::string_view(digits)).value()) {}
};

/// Stores a row with these values, its key among them. A row that has that key already gets them instead.
db::Row put(db::Database& db, const db::Table& table, const std::vector<db::Assignment>& values);

/// The row with the key found in `values`, which is stored with them when there is none.
db::Row obtain(db::Database& db, const db::Table& table, const std::vector<db::Assignment>& values);

/// The builder of one stored row.
template <class Self>
class Builder {
public:
    Builder(Context& context, db::Row row) : context_(context), row_(std::move(row)) {}

    /// For the columns that have no word of their own.
    template <class T>
    Self& set(const db::Field<T>& column, const std::type_identity_t<T>& value) {
        return set({{column, value}});
    }
    Self& set(const std::vector<db::Assignment>& values) {
        db().update(row_.set(values));
        return self();
    }

protected:
    Self& self() { return static_cast<Self&>(*this); }
    Context& context() const { return context_; }
    db::Database& db() const { return context_.db; }
    const db::Row& row() const { return row_; }

private:
    Context& context_;
    db::Row row_;
};

struct RowBuilder : Builder<RowBuilder> {
    using Builder::Builder;
};

/// What the areas of a Shop have in common.
class Area {
public:
    Context& context() const { return *context_; }
    db::Database& db() const { return context_->db; }
    QDate today() const { return context_->clock.today(); }

    /// A row of any table: `shop.put(MOZO, {{MOZO.MozoCod, 4}, {MOZO.MozoNom, "ANA"}})`.
    RowBuilder put(const db::Table& table, const std::vector<db::Assignment>& values) const {
        return {context(), seed::put(db(), table, values)};
    }

protected:
    Area() = default;
    explicit Area(Context& context) : context_(&context) {}

private:
    Context* context_ = nullptr;
};

} // namespace seed
