#include "tools/day/audit/audit.hpp"
#include "tools/day/audit/pool.hpp"

#include <span>

// Every statement runs unchanged on SQLite and on PostgreSQL. What must not be among a large set is joined to it and
// found missing: PostgreSQL looks a NOT IN up in a hash only where it expects the set to fit its memory, and otherwise
// reads the whole set again for each row, which on a day of 100,000 sales had not ended after half an hour.
//
// SQLite keeps amounts as text, which arithmetic turns into binary fractions, so amounts count as equal within half a
// cent.
//
// A sale's status is -4 waiting, -3 pending, -2 voided, -1 unfinished, 0 confirmed, 1 picked up, 2 posted.
namespace audit {
namespace {

constexpr const char* views = R"(WITH
    ticket AS (SELECT RTRIM(kventip) || ' ' || kvennro AS name, KVENTA.* FROM KVENTA WHERE kventip LIKE 'TICK%'),
    fiscal AS (
        SELECT RTRIM(kventip) || ' ' || kvennro AS name, RTRIM(kvenafctip) || ' ' || kvenafcnro AS owner, KVENTA.*
        FROM KVENTA WHERE kventip LIKE 'FC%' OR kventip LIKE 'NC%'),
    -- A line's unit net is its price less bonus and discount and plus surcharge. Its amount is its quantity times
    -- the unit net with VAT to four decimals, to the cent; its net is its quantity times the unit net, unrounded. A
    -- mark in the place of a rate bears no VAT.
    priced AS (
        SELECT RTRIM(kventip) || ' ' || kvennro AS name, KVENTA1.*,
               kvenprecio * (100.0 - kvenbonili) * (100.0 - kvendtolin) * (100.0 + kvenreclin) / 1e6 AS unit_net
        FROM KVENTA1 WHERE kvenflag <> 'A'),
    with_vat AS (
        SELECT priced.*,
               ROUND(unit_net * (100.0 + CASE WHEN kPor_iva < 99 THEN kPor_iva ELSE 0 END) / 100
                     + SIGN(unit_net) * 1e-9, 4) AS unit_amount
        FROM priced),
    line AS (
        SELECT with_vat.*, ROUND(kvencantid * unit_amount + SIGN(kvencantid * unit_amount) * 1e-9, 2) AS amount
        FROM with_vat),
    payment AS (
        SELECT RTRIM(kventip) || ' ' || kvennro AS name, RTRIM(OpFiTipo) AS paper, kCod_moned AS currency,
               kOpFiImpor * 1.0 AS amount, kventip, kvennro
        FROM KPAGO),
    house_credit AS (SELECT PlazCod FROM PERFIL JOIN KMPAG USING (MPagCod) WHERE MPagTipo = 'C'),
    dollar AS (
        SELECT Imp_cotiz * 1.0 AS official, Arbitraje_ * 1.0 AS buying, MoneIndice * 1.0 AS selling
        FROM COTIZA WHERE Cod_moneda = 2 ORDER BY Fecha_coti DESC LIMIT 1),
    -- A CFE bills the goods by rate: the net of each rate rounded to the cent, and its VAT worked out on that net. What
    -- is not billed, a rounding above all, is added as it is. Halves round away from zero.
    billed AS (
        SELECT line.*, kvencantid * unit_net AS net
        FROM line WHERE kvenflag IN ('V', 'C', 'M', 'E', 'R') AND kvenprecio <> 0 AND Cod_prod > 0 AND kvencantid <> 0),
    by_rate AS (
        SELECT name, kPor_iva AS rate, ROUND(SUM(net) + CASE WHEN SUM(net) < 0 THEN -1e-9 ELSE 1e-9 END, 2) AS net
        FROM billed WHERE kvenflag <> 'R' AND kPor_iva < 99.98 GROUP BY name, kPor_iva),
    reckoned AS (
        SELECT name, SUM(taxed) AS total, SUM(unbilled) AS unbilled, SUM(taxed + unbilled) AS payable,
               SUM(amount) AS amount, MIN(kvenflag) AS least_kind, MAX(kvenflag) AS most_kind FROM (
            SELECT name, net + ROUND(net * rate / 100 + CASE WHEN net < 0 THEN -1e-9 ELSE 1e-9 END, 2) AS taxed,
                   0 AS unbilled, 0 AS amount, 'V' AS kvenflag
            FROM by_rate
            UNION ALL
            SELECT name, 0, CASE WHEN kvenflag <> 'R' AND kPor_iva >= 99.98 THEN
                                      CASE WHEN kPor_iva < 99.99 THEN -net ELSE net END
                                 WHEN kvenflag = 'R' THEN net ELSE 0 END,
                   amount, kvenflag
            FROM billed) AS parts
        GROUP BY name),
    document AS (
        SELECT RTRIM(DocuTip) || ' ' || DocuNro AS name, DOCUME.*,
               CASE WHEN DocuTip LIKE 'FC%' OR DocuTip LIKE 'DEVO%' THEN 1 ELSE -1 END AS debit,
               CASE WHEN DocuMoneda = 2 THEN official ELSE 1 END AS rate
        FROM DOCUME, dollar)
)";

/// A query for what must not exist. Each row is the name of the culprit, then any figures that explain it.
struct Check {
    const char* complaint;
    const char* query;
};

constexpr Check numbers[] = {
    {"its number is outside what its ranges have given", R"(
        SELECT RTRIM(kventip) || ' ' || kvennro FROM KVENTA
        WHERE SUBSTR(kventip, 1, 2) IN ('TI', 'PE', 'FC', 'NC') AND NOT EXISTS (
            SELECT 1 FROM VTIPSUC
            WHERE RTRIM(VDTiTip) || RTRIM(CAESSerie) = RTRIM(kventip) AND SucuCod = kvensucu
              AND kvennro BETWEEN CAESInicio AND CAESFinal AND kvennro <= CAESUltNum))"},
    {"its number is outside its ranges", R"(
        SELECT name FROM document WHERE NOT EXISTS (
            SELECT 1 FROM VTIPSUC
            WHERE RTRIM(VDTiTip) || RTRIM(CAESSerie) = REPLACE(DocuTip, ' ', '') AND VTIPSUC.SucuCod = document.SucuCod
              AND DocuNro BETWEEN CAESInicio AND CAESFinal))"},
    // The keys keep out a second row, so a number drawn twice shows as the goods of one sale under another's.
    // A credit note holds what the ticket takes back as positive, and a rounding with the sign of its amount.
    {"its fiscal documents do not hold its goods (product, difference)", R"(
        SELECT name, Cod_prod, SUM(quantity) FROM (
            SELECT ticket.name, Cod_prod, kvencantid * 1.0 AS quantity FROM ticket JOIN line USING (kventip, kvennro)
            WHERE kvenstatus >= 0 AND kvenflag NOT IN ('I', 'C')
            UNION ALL
            SELECT owner, Cod_prod, CASE WHEN kventip LIKE 'NC%' AND kvenflag <> 'R' THEN 1.0 ELSE -1.0 END * kvencantid
            FROM fiscal JOIN line USING (kventip, kvennro) WHERE kvenstatus >= 0) AS sides
        GROUP BY name, Cod_prod HAVING ABS(SUM(quantity)) > 0.00005)"},
};

constexpr Check posting[] = {
    // A till takes back at its next login the sale whose lines it left with no header. One voided at its terms keeps
    // its voided lines and no header, as a fiscal document of gifts alone keeps its lines.
    {"it has lines and no header", R"(
        SELECT DISTINCT RTRIM(KVENTA1.kventip) || ' ' || KVENTA1.kvennro FROM KVENTA1
        LEFT JOIN KVENTA ON KVENTA.kventip = KVENTA1.kventip AND KVENTA.kvennro = KVENTA1.kvennro
        WHERE (KVENTA1.kventip LIKE 'TICK%' OR KVENTA1.kventip LIKE 'PEDI%') AND KVENTA1.kvenflag <> 'A'
          AND KVENTA.kvennro IS NULL)"},
    {"it was never posted (status)", R"(
        SELECT name, kvenstatus FROM fiscal WHERE kvenstatus <> 2
        UNION ALL
        SELECT name, kvenstatus FROM ticket WHERE kvenstatus NOT IN (-2, -1, 2))"},
    // A document of a rounding alone, which may come from elsewhere, is not booked up to 0.10.
    {"it is not in the books exactly once (difference)", R"(
        SELECT name, SUM(amount) FROM (
            SELECT fiscal.name, reckoned.amount FROM fiscal JOIN reckoned USING (name)
            WHERE kvenstatus >= 0 AND (least_kind <> 'R' OR most_kind <> 'R' OR reckoned.amount > 0.105)
            UNION ALL
            SELECT name, -1.0 * DocuTotal FROM document WHERE DocuTip LIKE 'FC%' OR DocuTip LIKE 'NC%') AS sides
        GROUP BY name HAVING ABS(SUM(amount)) > 0.0051)"},
    // A document for a rounding alone would be a sale of a cent, or of less than nothing.
    {"it bills only a rounding (payable)", R"(
        SELECT name, payable FROM fiscal JOIN reckoned USING (name)
        WHERE kvenstatus >= 0 AND least_kind = 'R' AND most_kind = 'R')"},
    {"it is in no journal entry", R"(
        SELECT name FROM document LEFT JOIN CABAST ON Nro_asient = DocuNAsie WHERE Nro_asient IS NULL)"},
};

constexpr Check payments[] = {
    // Dollars beyond those due are bought; those missing, or owed for a return, are sold. Either is right to the peso.
    // Whoever buys dollars with pesos and then gets pesos as change for a dollar note also loses the spread on it.
    {"it is not paid in full (pesos and dollars over)", R"(
        SELECT name, pesos, dollars FROM dollar, (
            SELECT name, SUM(CASE WHEN currency = 1 THEN paid - due ELSE 0 END) AS pesos,
                   SUM(CASE WHEN currency = 2 THEN paid - due ELSE 0 END) AS dollars,
                   SUM(CASE WHEN currency = 2 THEN due ELSE 0 END) AS dollars_due, MAX(currency) AS currencies,
                   MAX(CASE WHEN currency = 2 AND paper = 'EFEC' THEN 20 ELSE 0 END) AS dollar_note
            FROM (
                SELECT ticket.name, paper, currency, amount AS paid, 0 AS due
                FROM ticket JOIN payment USING (kventip, kvennro) WHERE kvenstatus >= 0
                UNION ALL
                SELECT ticket.name, '', klinmoneda, 0, amount FROM ticket JOIN line USING (kventip, kvennro)
                WHERE kvenstatus >= 0 AND kvenflag <> 'X' AND kvenplazo NOT IN (SELECT * FROM house_credit)
) AS sides
            GROUP BY name) AS balance
        WHERE CASE WHEN currencies = 1 THEN ABS(pesos) > 0.0101 ELSE
            pesos + CASE WHEN dollars_due < 0 THEN (dollars + dollars_due) * buying - dollars_due * selling
                         WHEN dollars > 0 THEN dollars * buying ELSE dollars * selling END
                NOT BETWEEN -1 AND 1 + CASE WHEN dollars_due > 0 THEN dollar_note * (selling - buying) ELSE 0 END END)"},
    // Paid in pesos alone, with nothing financed or collected for others, a ticket takes what its signed documents
    // charge: invoices less credit notes, each what its lines add up to.
    {"its peso documents are not what it was paid (documents, paid)", R"(
        SELECT name, SUM(documents), SUM(paid) FROM (
            SELECT owner AS name, CASE WHEN kventip LIKE 'NC%' THEN -1.0 ELSE 1.0 END * reckoned.amount AS documents,
                   0 AS paid
            FROM fiscal JOIN reckoned USING (name) WHERE kvenstatus >= 0
            UNION ALL
            SELECT ticket.name, 0, amount FROM ticket JOIN payment USING (kventip, kvennro) WHERE kvenstatus >= 0) AS sides
        LEFT JOIN (
            SELECT ticket.name AS passed FROM ticket JOIN line USING (kventip, kvennro)
            WHERE klinmoneda <> 1 OR kvenflag IN ('I', 'C', 'M') OR kvenplazo IN (SELECT * FROM house_credit)
            UNION
            SELECT name FROM payment WHERE currency <> 1) AS others ON passed = name
        WHERE name IN (SELECT name FROM ticket WHERE kvenstatus >= 0) AND passed IS NULL
        GROUP BY name HAVING ABS(SUM(documents) - SUM(paid)) > 0.005)"},
    {"it is not confirmed, yet holds a payment", R"(
        SELECT DISTINCT ticket.name FROM ticket JOIN payment USING (kventip, kvennro) WHERE kvenstatus < 0)"},
    {"its payments are not what the cashier took (paper, currency, difference)", R"(
        SELECT name, paper, currency, SUM(amount) FROM (
            SELECT ticket.name, paper, currency, amount FROM ticket JOIN payment USING (kventip, kvennro)
            WHERE kvenstatus >= 0 AND ticket.name IN (SELECT name FROM takings)
            UNION ALL
            SELECT name, paper, currency, -amount FROM takings WHERE name IN (SELECT name FROM ticket)) AS sides
        GROUP BY name, paper, currency HAVING ABS(SUM(amount)) > 0.005)"},
    // The cashier names a sale as its payment screen does: one that it did not name cannot be held to its payments.
    {"the cashier took money for it, and the payment screen named no ticket that the tills stored (as named, paper, "
     "currency, amount)",
     R"(
        SELECT 'a sale at the payment screen', '"' || takings.name || '"', paper, currency, amount
        FROM takings LEFT JOIN ticket ON ticket.name = takings.name WHERE ticket.name IS NULL)"},
    // The comment of a collection or a refund begins with its ticket.
    {"its instruments are not its payments (paper, currency, difference)", R"(
        SELECT name, paper, currency, SUM(amount) FROM (
            SELECT RTRIM(SUBSTR(DocuComent, 1, 7)) || ' ' || LTRIM(SUBSTR(DocuComent, 8, 7)) AS name,
                   RTRIM(OpFiTipo) AS paper, Cod_moneda AS currency, -1.0 * debit * OpFiImport AS amount
            FROM OFMOV JOIN OPFI USING (OpFiTipo, OpFiNro, OpFiEmitNr)
            LEFT JOIN document ON DocuTip = OpFiAsocTi AND DocuNro = CAST(TRIM(OpFiAsocNr) AS INTEGER)
            UNION ALL
            SELECT ticket.name, paper, currency, -amount FROM ticket JOIN payment USING (kventip, kvennro)
            WHERE kvenstatus >= 0) AS sides
        GROUP BY name, paper, currency HAVING name IS NULL OR ABS(SUM(amount)) > 0.005)"},
};

constexpr Check ledger[] = {
    // In pesos and in dollars: debits, credits, and those of the header.
    {"it does not balance (pesos and dollars, each debits, credits, and those of its header)", R"(
        SELECT 'entry ' || Nro_asient, debits, credits, Tmn_debe, Tmn_haber, dollar_debits, dollar_credits, Tda_debe,
               Tda_haber
        FROM CABAST LEFT JOIN (
            SELECT Nro_asient, SUM(CASE WHEN Debe_haber = 'D' THEN Imp_mn * 1.0 ELSE 0 END) AS debits,
                   SUM(CASE WHEN Debe_haber = 'H' THEN Imp_mn * 1.0 ELSE 0 END) AS credits,
                   SUM(CASE WHEN Debe_haber = 'D' THEN Dol_ajusta * 1.0 ELSE 0 END) AS dollar_debits,
                   SUM(CASE WHEN Debe_haber = 'H' THEN Dol_ajusta * 1.0 ELSE 0 END) AS dollar_credits
            FROM LINAST GROUP BY Nro_asient) AS sums USING (Nro_asient)
        WHERE ABS(COALESCE(debits - credits, 0)) + ABS(COALESCE(debits, 0) - Tmn_debe)
              + ABS(COALESCE(credits, 0) - Tmn_haber) > 0.005
           OR ABS(COALESCE(dollar_debits - dollar_credits, 0)) + ABS(COALESCE(dollar_debits, 0) - Tda_debe)
              + ABS(COALESCE(dollar_credits, 0) - Tda_haber) > 0.005)"},
    {"it does not charge the customers what its documents do (difference)", R"(
        SELECT 'entry ' || entry, SUM(amount) FROM (
            SELECT Nro_asient AS entry, CASE WHEN Debe_haber = 'D' THEN 1.0 ELSE -1.0 END * Imp_mn AS amount,
                   0 AS rounding
            FROM LINAST WHERE Cod_imputa IN (SELECT Cod_imputa FROM DEUDOR)
            UNION ALL
            SELECT DocuNAsie, -1.0 * debit * DocuTotal * rate, CASE WHEN DocuMoneda = 1 THEN 0 ELSE 0.005 END
            FROM document) AS sides
        GROUP BY entry HAVING ABS(SUM(amount)) > 0.005 + SUM(rounding))"},
    // Gifts move no stock.
    {"the stock that it moved is not what it sold (product, difference)", R"(
        SELECT name, Cod_prod, SUM(quantity) FROM (
            SELECT RTRIM(StkMTipo) || ' ' || StkMNro AS name, Cod_prod, StkMLogCan * 1.0 AS quantity
            FROM STKMOV WHERE SisCod = 'VEN'
            UNION ALL
            SELECT fiscal.name, Cod_prod, CASE WHEN kventip LIKE 'NC%' THEN -1.0 ELSE 1.0 END * kvencantid
            FROM fiscal JOIN line USING (kventip, kvennro)
            WHERE kvenstatus >= 0 AND kvenflag NOT IN ('R', 'X') AND Cod_prod IN (
                SELECT Cod_prod FROM PRODUC JOIN SUBFAM USING (Cod_famili, SFamCod) WHERE StkActua = 'S')) AS sides
        GROUP BY name, Cod_prod HAVING ABS(SUM(quantity)) > 0.0005)"},
};

constexpr Check customers[] = {
    // A balance is kept in dollars, to the cent. Money moves it by what it pays of an invoice or of a credit note,
    // and by what a collection keeps as the customer's credit or a refund gives out that nothing has paid yet.
    {"its balance does not follow from its documents (stored, expected)", R"(
        SELECT 'customer ' || Nro_deudor, DeudAdeuda, owed FROM DEUDOR LEFT JOIN (
            SELECT Nro_deudor, SUM(debit * amount * rate / official) AS owed, COUNT(*) AS documents FROM dollar, (
                SELECT Nro_deudor, debit, DocuTotal * 1.0 AS amount, rate FROM document
                WHERE DocuTip LIKE 'FC%' OR DocuTip LIKE 'NC%'
                UNION ALL
                SELECT Nro_deudor, debit, DocuPend * 1.0, rate FROM document
                WHERE DocuTip LIKE 'CC%' OR DocuTip LIKE 'DEVO%'
                UNION ALL
                SELECT Nro_deudor, CASE WHEN DocuTip LIKE 'FC%' THEN -1 ELSE 1 END, DocuPagado * 1.0, rate
                FROM VENCIM JOIN document USING (DocuTip, DocuNro)
                WHERE SUBSTR(DocuTip, 1, 2) || SUBSTR(DocuAsoTip, 1, 2) IN ('FCCC', 'DENC')) AS moves
            GROUP BY Nro_deudor) AS sums USING (Nro_deudor)
        WHERE ABS(DeudAdeuda - COALESCE(owed, 0)) > 0.005 * (1 + COALESCE(documents, 0)))"},
    // In dollars. A settlement in two currencies rounds to the peso and to a tenth of a dollar, and credits the
    // customer with the spread that he lost on the change of a dollar note.
    {"its documents do not add up to what it financed or collected (difference)", R"(
        SELECT name, SUM(amount * CASE WHEN currency = 2 THEN 1 ELSE 1 / official END) FROM dollar, (
            SELECT CASE WHEN DocuAfcTip LIKE 'TICK%' THEN RTRIM(DocuAfcTip) || ' ' || DocuAfcNro
                        ELSE RTRIM(SUBSTR(DocuComent, 1, 7)) || ' ' || LTRIM(SUBSTR(DocuComent, 8, 7)) END AS name,
                   DocuMoneda AS currency, 1.0 * debit * DocuTotal AS amount, 0 AS dollar_note
            FROM document
            UNION ALL
            SELECT ticket.name, klinmoneda, CASE WHEN kvenflag = 'I' THEN amount ELSE -amount END, 0
            FROM ticket JOIN line USING (kventip, kvennro)
            WHERE kvenstatus >= 0 AND (kvenflag = 'I' OR kvenflag <> 'X' AND kvenplazo IN (SELECT * FROM house_credit))
            UNION ALL
            SELECT name, currency, 0, CASE WHEN currency = 2 AND paper = 'EFEC' THEN 20 ELSE 0 END
            FROM payment WHERE kventip LIKE 'TICK%') AS sides
        GROUP BY name HAVING ABS(SUM(amount * CASE WHEN currency = 2 THEN 1 ELSE 1 / official END))
            > CASE WHEN MIN(currency) = MAX(currency) THEN 0.0151
                   ELSE 0.125 + MAX(dollar_note * (selling / buying - 1)) END)"},
    // What the ledger holds on the customers' accounts is what their open documents owe: the debits' pending amounts
    // less the credits', dollars at the official rate at which their entries booked them, each to the cent. Beside
    // them the ledger keeps what the pending amounts leave out: less than one unit of an invoice's instalments, which
    // an invoice settled writes off and one collected by an order rounds away, and the credit of a collection or
    // credit note, its total less what it paid and what it still has pending. A refund that nothing was set against
    // is none of that, nor money that pays an invoice and leaves its instalments owed.
    {"the customers' accounts are not what their open documents owe (ledger, pesos, dollars, written off in pesos)", R"(
        SELECT 'receivables', COALESCE(ledger, 0), pesos, dollars, written_off FROM dollar, (
            SELECT SUM(CASE WHEN Debe_haber = 'D' THEN 1.0 ELSE -1.0 END * Imp_mn) AS ledger
            FROM LINAST WHERE Cod_imputa IN (SELECT Cod_imputa FROM DEUDOR)) AS books, (
            SELECT COALESCE(SUM(CASE WHEN DocuMoneda = 2 THEN 0 ELSE 1.0 END * debit * DocuPend), 0) AS pesos,
                   COALESCE(SUM(CASE WHEN DocuMoneda = 2 THEN 1.0 ELSE 0 END * debit * DocuPend), 0) AS dollars,
                   COALESCE(SUM(CASE WHEN debit < 0 OR ABS(left_over) < 1 THEN debit * left_over * rate ELSE 0 END), 0)
                       AS written_off,
                   COALESCE(SUM(CASE WHEN DocuMoneda = 2 THEN 0.005 ELSE 0 END), 0) AS rounding
            FROM (
                SELECT document.*, CASE WHEN DocuTip LIKE 'FC%' THEN COALESCE(owed, 0) - DocuPend
                                        WHEN DocuTip LIKE 'CC%' OR DocuTip LIKE 'NC%'
                                            THEN DocuTotal - COALESCE(paid, 0) - DocuPend
                                        ELSE 0 END AS left_over
                FROM document
                LEFT JOIN (
                    SELECT DocuTip, DocuNro, SUM(DocuMonto - DocuPagado) AS owed FROM VENCIM GROUP BY DocuTip, DocuNro
                ) AS own USING (DocuTip, DocuNro)
                LEFT JOIN (
                    SELECT DocuAsoTip, DocuAsoNro, SUM(DocuPagado) AS paid FROM VENCIM
                    WHERE DocuAsoTip <> DocuTip OR DocuAsoNro <> DocuNro GROUP BY DocuAsoTip, DocuAsoNro
                ) AS applied ON DocuAsoTip = DocuTip AND DocuAsoNro = DocuNro) AS documents) AS owed
        WHERE ABS(COALESCE(ledger, 0) - pesos - dollars * official - written_off) > 0.005 + rounding)"},
    // Every peso that a collection takes pays a document, a refund set against it among them, or stands pending on it
    // as the customer's credit.
    {"its money reaches no document and is no credit (taken, applied, pending)", R"(
        SELECT name, DocuTotal, COALESCE(applied, 0), DocuPend FROM document
        LEFT JOIN (
            SELECT DocuAsoTip, DocuAsoNro, SUM(DocuPagado) AS applied FROM VENCIM
            WHERE DocuAsoTip <> DocuTip OR DocuAsoNro <> DocuNro GROUP BY DocuAsoTip, DocuAsoNro
        ) AS paid ON DocuAsoTip = DocuTip AND DocuAsoNro = DocuNro
        WHERE DocuTip LIKE 'CC%' AND ABS(DocuTotal - COALESCE(applied, 0) - DocuPend) > 0.005)"},
    // Money that went back as change is no credit of the customer's. A till gives back all that is paid beyond what it
    // asks once dollars came in cash, the change for them taken off the pesos in cash if there are any. Only an order
    // may leave a credit beside change: it asks what its documents owed when it was issued.
    {"it keeps as credit what its ticket gave back as change (credit)", R"(
        SELECT name, DocuPend FROM document
        JOIN (SELECT DISTINCT name AS ticket FROM payment WHERE amount < 0 OR currency = 2 AND paper = 'EFEC') AS given
            ON ticket = RTRIM(SUBSTR(DocuComent, 1, 7)) || ' ' || LTRIM(SUBSTR(DocuComent, 8, 7))
        LEFT JOIN (SELECT DISTINCT name AS collector FROM line WHERE kvenflag = 'I') AS orders ON collector = ticket
        WHERE DocuTip LIKE 'CC%' AND DocuPend > 0.005 AND collector IS NULL)"},
    // An order names the instalments that it collects, to which its money goes.
    {"it was collected, yet names nothing that it collects", R"(
        SELECT RTRIM(kventip) || ' ' || kvennro FROM KVENTA
        LEFT JOIN (SELECT DISTINCT DocuAsoTip, DocuAsoNro FROM VENCIM WHERE DocuAsoTip LIKE 'OCOB%') AS named
            ON DocuAsoTip = kventip AND DocuAsoNro = kvennro
        WHERE kventip LIKE 'OCOB%' AND kvenstatus >= 0 AND DocuAsoNro IS NULL)"},
    // A statement of account asks for what the customer owes on credit: what a sale's own ticket paid, a cash
    // invoice's instalment above all, no order may collect again.
    {"it names an instalment that the invoice's own ticket paid (invoice, due date)", R"(
        SELECT RTRIM(ordered.DocuAsoTip) || ' ' || ordered.DocuAsoNro, fiscal.name, ordered.DocuFchVto
        FROM VENCIM AS ordered
        JOIN fiscal ON kventip = ordered.DocuTip AND kvennro = ordered.DocuNro
        JOIN VENCIM AS paid ON paid.DocuTip = ordered.DocuTip AND paid.DocuNro = ordered.DocuNro
            AND paid.DocuFchVto = ordered.DocuFchVto AND paid.VencTipo = ordered.VencTipo AND paid.DocuAsoTip LIKE 'CC%'
            AND paid.DocuPagado <> 0
        JOIN document AS collection ON collection.DocuTip = paid.DocuAsoTip AND collection.DocuNro = paid.DocuAsoNro
        WHERE ordered.DocuAsoTip LIKE 'OCOB%' AND RTRIM(SUBSTR(collection.DocuComent, 1, 7)) || ' '
              || LTRIM(SUBSTR(collection.DocuComent, 8, 7)) = owner)"},
    // Less than one unit is written off, and change is rounded to the peso. What a collection of another ticket paid
    // of it, for an order that named it, was financed all the same.
    {"what is still owed on it is not what was financed (currency, difference)", R"(
        SELECT name, currency, SUM(amount) FROM (
            SELECT owner AS name, DocuMoneda AS currency, 1.0 * debit * DocuPend AS amount
            FROM fiscal JOIN document ON DocuTip = kventip AND DocuNro = kvennro
            UNION ALL
            SELECT owner, invoice.DocuMoneda, 1.0 * DocuPagado
            FROM fiscal JOIN document AS invoice ON invoice.DocuTip = kventip AND invoice.DocuNro = kvennro
            JOIN VENCIM ON VENCIM.DocuTip = kventip AND VENCIM.DocuNro = kvennro
            JOIN document AS collection ON collection.DocuTip = DocuAsoTip AND collection.DocuNro = DocuAsoNro
            WHERE DocuAsoTip LIKE 'CC%' AND RTRIM(SUBSTR(collection.DocuComent, 1, 7)) || ' '
                  || LTRIM(SUBSTR(collection.DocuComent, 8, 7)) <> owner
            UNION ALL
            SELECT ticket.name, klinmoneda, -amount FROM ticket JOIN line USING (kventip, kvennro)
            WHERE kvenstatus >= 0 AND kvenflag <> 'X' AND kvenplazo IN (SELECT * FROM house_credit)) AS sides
        GROUP BY name, currency HAVING ABS(SUM(amount)) >= 1.5)"},
};

constexpr Check sessions[] = {
    // A login voids the sale that its till left unfinished, and a session is closed from a till that has logged in.
    {"it was left unfinished in a session that was closed", R"(
        SELECT RTRIM(kventip) || ' ' || kvennro FROM KVENTA JOIN KSESION USING (ksescod)
        WHERE kventip LIKE 'TICK%' AND kvenstatus = -1 AND ksesfin >= ksesini)"},
    {"it was never closed", R"(
        SELECT 'session ' || ksescod FROM KSESION
        WHERE ksescod IN (SELECT ksescod FROM ticket) AND (ksesfin < ksesini OR ksescod NOT IN (
            SELECT ksescod FROM KVENTA WHERE kvenobs = 'CIERRE DE CAJA')))"},
    {"its stored close is not its payments (paper, currency, difference)", R"(
        SELECT 'session ' || ksescod, paper, currency, SUM(amount) FROM (
            SELECT ksescod, paper, currency, amount FROM KVENTA JOIN payment USING (kventip, kvennro)
            WHERE kvenobs = 'CIERRE DE CAJA'
            UNION ALL
            SELECT ksescod, paper, currency, -amount FROM ticket JOIN payment USING (kventip, kvennro)
            WHERE kvenstatus >= 0
            UNION ALL
            SELECT ksescod, 'EFEC', 1, kSesRetMN - ksesmntini FROM KSESION
            UNION ALL
            SELECT ksescod, 'EFEC', 2, kSesRetUS * 1.0 FROM KSESION) AS sides
        GROUP BY ksescod, paper, currency HAVING ABS(SUM(amount)) > 0.005)"},
};

} // namespace

QString withViews(const char* query) {
    return QString(views) + query;
}

QList<Finding> examineBooks(const PlainSql& sql) {
    using Checks = std::span<const Check>;
    QList<Finding> findings;
    for (const Checks checks : std::initializer_list<Checks>{numbers, posting, payments, ledger, customers, sessions}) {
        for (const Check& check : checks) {
            for (const QStringList& row : sql(withViews(check.query))) {
                const QString figures = row.size() > 1 ? ": " + row.mid(1).join(", ") : QString();
                findings.push_back({row.front().trimmed(), check.complaint + figures});
            }
        }
    }
    return findings;
}

Verdict examine(const PlainSql& sql, const QString& certificateFile, const QString& pdfFolder,
                const Witnessed& witnessed) {
    // The vouchers first, whose reading is the longest, and the rows' own checks while the pool works.
    Pool pool;
    std::future<VoucherAudit> vouchers = examineVouchers(sql, pdfFolder, witnessed, pool);
    std::future<QList<Finding>> signatures = examineSignedDocuments(sql, certificateFile, pool);
    std::future<AcknowledgmentAudit> printouts = examinePrintouts(sql, pdfFolder, witnessed, pool);
    std::future<CloseReportAudit> closeReports = examineCloseReports(sql, pdfFolder, witnessed, pool);
    const CloseReportAudit closes = closeReports.get();
    QList<Finding> findings = examineBooks(sql) + examineNumbers(sql) + signatures.get() + closes.findings;
    const AcknowledgmentAudit acknowledgments = printouts.get();
    const VoucherAudit voucherAudit = vouchers.get();
    return {.findings = findings + acknowledgments.findings + voucherAudit.findings,
            .unprintedByInterruptions = voucherAudit.interrupted,
            .acknowledgmentsUnprintedByInterruptions = acknowledgments.interrupted,
            .acknowledgmentsNotDueAtPickUp = acknowledgments.pickedUp,
            .copiedAfterHistoriesTaken = voucherAudit.copiedAfterHistoriesTaken +
                                         acknowledgments.copiedAfterHistoriesTaken + closes.copiedAfterHistoriesTaken};
}

} // namespace audit
