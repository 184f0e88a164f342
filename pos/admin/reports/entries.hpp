#pragma once

namespace pos {

struct Till;

// The supervisor's exports as the menu starts them: each asks what it covers and where its rows go, and then writes
// them. A question left empty ends it with nothing written.
void exportDiscriminatedDaySummary(Till& till);
void exportCompleteDaySummary(Till& till);
void exportPaymentPapers(Till& till);
void exportTillInterventions(Till& till);
void exportSalesPerUser(Till& till);
void exportPreInvoicing(Till& till);
void exportRollOperations(Till& till);
void exportWorkstationOperations(Till& till);
void exportDocumentOperations(Till& till);

/// The day's sales by payment means, for one branch or all of them.
void showDaySalesByMeans(Till& till);

} // namespace pos
