#pragma once
#include "ground/core/context.hpp"
#include "pos/till/permission.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// Adds a line of up to 40 characters to the tills' audit trail. User 0 stands for the one bound to this workstation.
void addAuditLine(Context& context, int user, const QString& text);

/// A document as audit texts name it.
QString auditedDocument(const DocumentKey& document);

/// What the trail keeps of a fiscal number given up: a document whose number was drawn from its range and that was
/// never signed, and the ticket that it was drawn for, with the row's own date and time, after the row that says why
/// (`VoidCause`). The number stays used: these rows are what accounts for it to whoever reports the ranges to the
/// authority, which this system does not.
QString givenUpNumber(const DocumentKey& document, const DocumentKey& ticket);

/// Asks a supervisor for a permission and, once it is granted, records in his name what it was used for.
bool askAndAudit(Till& till, Permission permission, const QString& deed);

} // namespace pos
