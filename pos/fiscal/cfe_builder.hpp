#pragma once

#include "ground/cfe/element.hpp"
#include "ground/core/context.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "schema/document_key.hpp"

#include <variant>

namespace pos {

/// Why a document got no CFE.
struct CfeFailure {
    enum class Code {
        NoRange = 7,
        NoCertificate = 8,
        NotBuilt = 9,
        NoPrincipal = 10,
        IncompleteBuyer = 11,
        Disagrees = 12
    };

    Code code;
    QString reason; ///< in words for the cashier
};

/// The content of a stored document's CFE, stamped as signed at `timeStamp`. It only reads.
std::variant<cfe::Element, CfeFailure> buildStoredCfe(Context& context, const DocumentKey& key,
                                                      const QString& timeStamp);
/// The same for a document that has been read.
std::variant<cfe::Element, CfeFailure> buildStoredCfe(Context& context, const FiscalDocument& document,
                                                      const QString& timeStamp);

} // namespace pos
