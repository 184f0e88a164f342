#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"

namespace backoffice {

/// Gives a new product a stock row in every depot, with the product's minimum, and settles its maximum stock: 0
/// becomes 100. A depot that already has the product keeps its row. Nothing happens for a product that is not there.
void addToEveryDepot(Context& context, qint64 product);

/// What a new product's rows in the sales lists start with.
struct ListTerms {
    int vat = 0;
    Decimal unitsPerPrice;
    Decimal imputation;
};

/// Puts a new product into every sales list, without a price yet, except the list that the sales preferences name.
/// A list that already holds the product keeps its row.
void addToSalesLists(Context& context, qint64 product, const ListTerms& terms);

/// The short description of a product master; blank when there is none.
QString masterDescription(Context& context, qint64 master);

/// Whether a product other than `product`, with a code above 0, holds the alternative code.
bool alternativeCodeTaken(Context& context, qint64 product, const QString& alternative);

/// The description of a folder type; blank when there is none.
QString folderTypeDescription(Context& context, const QString& type);

/// The product whose weight is copied, with the attributes on which the others may be required to agree.
struct WeightSource {
    qint64 product = 0;
    qint64 master = 0;
    int subfamily = 0;
    int size = 0;
    int variant = 0;
    int colour = 0;
    int origin = 0;
    int batch = 0;
    Decimal factor;
    Decimal weight;
    int weightMap = 0; ///< 0 for none
};

/// The attributes that another product of the master must share with the source to take its weight.
struct ReplicationFilter {
    bool subfamily = false;
    bool size = false;
    bool variant = false;
    bool colour = false;
    bool origin = false;
    bool batch = false;
    bool factor = false;
};

/// Copies the source's weight and weight map to the other products of its master that pass the filter, scaled by the
/// map's percentages for their size, variant and colour against the source's. The source's own row is not touched.
void replicateWeightToMaster(Context& context, const WeightSource& source, const ReplicationFilter& filter);

} // namespace backoffice
