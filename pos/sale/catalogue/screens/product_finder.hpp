#pragma once
#include "ground/ui/kit.hpp"
#include "pos/sale/catalogue/product_search.hpp"

namespace pos {

/// What the product browser and the price query share: three filters over a list that starts empty.
struct ProductFinder {
    ProductFinder();

    ProductFilter filter() const;
    /// Binds the key that takes the cursor out of the list and back to a field.
    void leadsBackTo(ui::Screen& screen, ui::Field& field);

    ui::NumberField lowestCode;
    ui::TextField barcode;
    ui::TextField description;
    ui::List<db::Row> list; ///< with the three columns that identify a product
};

} // namespace pos
