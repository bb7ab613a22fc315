/*
 * Builds the SQL texts that delete the rows of the ten batched tables up to a cut-off date, by
 * joining each table's fixed fragments with the cut-off. The cut-off goes between the quotes that
 * the fragment before it opens and the tail closes, exactly as given. For a dependent table, that
 * fragment is `middle`, which joins the table to its header. For the two header tables, `middle`
 * is empty, so `batchSelect` or `finalSelect` ends with "FECHA <= '". The array's order is the
 * run's order, with each voucher family's dependents placed before its header.
 */
#include "purge/batched_tables.h"

namespace purge {

namespace {

// The texts are sent exactly as written here, runs of blanks included.
const std::array<BatchedTable, 10> kTables{{
    {1, "MV_APLICACION", 0, "DELETE MV_APLICACION FROM ",
     "(SELECT TOP 5 PERCENT MV_APLICACION.* FROM MV_APLICACION INNER JOIN MV_ASIENTOS ON "
     "MV_ASIENTOS.CUENTA = MV_APLICACION.CUENTA AND ",
     "(SELECT MV_APLICACION.* FROM MV_APLICACION INNER JOIN MV_ASIENTOS ON MV_ASIENTOS.CUENTA = "
     "MV_APLICACION.CUENTA AND ",
     "                    MV_ASIENTOS.TC = MV_APLICACION.TC AND "
     "                    MV_ASIENTOS.SUCURSAL = MV_APLICACION.SUCURSAL AND "
     "                    MV_ASIENTOS.NUMERO = MV_APLICACION.NUMERO AND "
     "                    MV_ASIENTOS.Letra = MV_APLICACION.Letra "
     "WHERE MV_ASIENTOS.FECHA <= '",
     "') AS T1 WHERE T1.ID = MV_APLICACION.ID "},
    {4, "V_MV_CPTEINSUMOS", 300, "DELETE V_MV_CPTEINSUMOS FROM ",
     "(SELECT TOP 5 PERCENT V_MV_CPTEINSUMOS.* FROM V_MV_CPTEINSUMOS INNER JOIN V_MV_CPTE ",
     "(SELECT V_MV_CPTEINSUMOS.* FROM V_MV_CPTEINSUMOS INNER JOIN V_MV_CPTE ",
     "                ON V_MV_CPTEINSUMOS.TC = V_MV_CPTE.TC AND "
     "                   V_MV_CPTEINSUMOS.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE "
     "WHERE V_MV_CPTE.FECHA <= '",
     "') AS T1 WHERE T1.ID = V_MV_CPTEINSUMOS.ID"},
    {5, "V_MV_CPTE_OBSERV", 400, "DELETE V_MV_CPTE_OBSERV FROM ",
     "(SELECT TOP 5 PERCENT V_MV_CPTE_OBSERV.* FROM V_MV_CPTE_OBSERV INNER JOIN V_MV_CPTE ON ",
     "(SELECT V_MV_CPTE_OBSERV.* FROM V_MV_CPTE_OBSERV INNER JOIN V_MV_CPTE ON ",
     "              V_MV_CPTE_OBSERV.TC = V_MV_CPTE.TC AND "
     "              V_MV_CPTE_OBSERV.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE "
     "WHERE V_MV_CPTE.FECHA <= '",
     "') AS T1 WHERE T1.ID = V_MV_CPTE_OBSERV.ID"},
    {6, "V_MV_CPTETAREAS", 500, "DELETE V_MV_CPTETAREAS FROM ",
     "(SELECT TOP 5 PERCENT V_MV_CPTETAREAS.* FROM V_MV_CPTETAREAS INNER JOIN V_MV_CPTE ON ",
     "(SELECT V_MV_CPTETAREAS.* FROM V_MV_CPTETAREAS INNER JOIN V_MV_CPTE ON ",
     "              V_MV_CPTETAREAS.TC = V_MV_CPTE.TC AND "
     "              V_MV_CPTETAREAS.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE "
     "WHERE V_MV_CPTE.FECHA <= '",
     "') AS T1 WHERE T1.ID = V_MV_CPTETAREAS.ID"},
    {7, "V_MV_CPTEDOC", 600, "DELETE V_MV_CPTEDOC FROM ",
     "(SELECT TOP 5 PERCENT V_MV_CPTEDOC.* FROM V_MV_CPTEDOC INNER JOIN V_MV_CPTE ON ",
     "(SELECT V_MV_CPTEDOC.* FROM V_MV_CPTEDOC INNER JOIN V_MV_CPTE ON ",
     "              V_MV_CPTEDOC.TC = V_MV_CPTE.TC AND "
     "              V_MV_CPTEDOC.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE "
     "WHERE V_MV_CPTE.FECHA <= '",
     "') AS T1 WHERE T1.ID = V_MV_CPTEDOC.ID"},
    {8, "V_MV_CPTE", 700, "DELETE V_MV_CPTE FROM ",
     "(SELECT TOP 5 PERCENT V_MV_CPTE.* FROM V_MV_CPTE WHERE FECHA <= '",
     "(SELECT V_MV_CPTE.* FROM V_MV_CPTE WHERE FECHA <= '", "",
     "') AS T1 "
     "WHERE T1.ID = V_MV_CPTE.ID"},
    {9, "C_MV_CPTEINSUMOS", 800, "DELETE C_MV_CPTEINSUMOS FROM ",
     "(SELECT TOP 5 PERCENT C_MV_CPTEINSUMOS.* FROM C_MV_CPTEINSUMOS INNER JOIN C_MV_CPTE ON ",
     "(SELECT C_MV_CPTEINSUMOS.* FROM C_MV_CPTEINSUMOS INNER JOIN C_MV_CPTE ON ",
     "              C_MV_CPTEINSUMOS.TC = C_MV_CPTE.TC AND "
     "              C_MV_CPTEINSUMOS.CUENTA = C_MV_CPTE.CUENTA AND "
     "              C_MV_CPTEINSUMOS.IDCOMPROBANTE = C_MV_CPTE.IDCOMPROBANTE "
     "WHERE C_MV_CPTE.FECHA <= '",
     "') AS T1 WHERE T1.ID = C_MV_CPTEINSUMOS.ID"},
    {10, "C_MV_CPTE_OBSERV", 900, "DELETE C_MV_CPTE_OBSERV FROM ",
     "(SELECT TOP 5 PERCENT C_MV_CPTE_OBSERV.* FROM C_MV_CPTE_OBSERV INNER JOIN C_MV_CPTE ON ",
     "(SELECT C_MV_CPTE_OBSERV.* FROM C_MV_CPTE_OBSERV INNER JOIN C_MV_CPTE ON ",
     "              C_MV_CPTE_OBSERV.TC = C_MV_CPTE.TC AND "
     "              C_MV_CPTE_OBSERV.CUENTA = C_MV_CPTE.CUENTA AND "
     "              C_MV_CPTE_OBSERV.IDCOMPROBANTE = C_MV_CPTE.IDCOMPROBANTE "
     "WHERE C_MV_CPTE.FECHA <= '",
     "') AS T1 "
     "WHERE T1.ID = C_MV_CPTE_OBSERV.ID"},
    {11, "C_MV_CPTETAREAS", 1000, "DELETE C_MV_CPTETAREAS FROM ",
     "(SELECT TOP 5 PERCENT C_MV_CPTETAREAS.* FROM C_MV_CPTETAREAS INNER JOIN C_MV_CPTE ON ",
     "(SELECT C_MV_CPTETAREAS.* FROM C_MV_CPTETAREAS INNER JOIN C_MV_CPTE ON ",
     "              C_MV_CPTETAREAS.TC = C_MV_CPTE.TC AND "
     "              C_MV_CPTETAREAS.CUENTA = C_MV_CPTE.CUENTA AND "
     "              C_MV_CPTETAREAS.IDCOMPROBANTE = C_MV_CPTE.IDCOMPROBANTE "
     "WHERE C_MV_CPTE.FECHA <='",
     "') AS T1 "
     "WHERE T1.ID = C_MV_CPTETAREAS.ID"},
    {12, "C_MV_CPTE", 1100, "DELETE C_MV_CPTE FROM ",
     "(SELECT TOP 5 PERCENT C_MV_CPTE.* FROM C_MV_CPTE WHERE FECHA <= '",
     "(SELECT C_MV_CPTE.* FROM C_MV_CPTE WHERE FECHA <= '", "",
     "') AS T1 "
     "WHERE T1.ID = C_MV_CPTE.ID"},
}};

}  // namespace

// A batch deletes the first 5 percent of the rows its selection reaches when it runs, and already
// deleted rows no longer match. So twenty batches leave about 0.95^20 ≈ 36% of the starting rows
// for the final statement. For V_MV_CPTE this gives "DELETE V_MV_CPTE FROM (SELECT TOP 5 PERCENT
// V_MV_CPTE.* FROM V_MV_CPTE WHERE FECHA <= '<cut-off>') AS T1 WHERE T1.ID = V_MV_CPTE.ID".
std::string BatchStatement(const BatchedTable& t, const std::string& fechaHasta) {
    return std::string(t.head) + t.batchSelect + t.middle + fechaHasta + t.tail;
}

// The same text without the TOP limit, so it removes every row that still matches.
std::string FinalStatement(const BatchedTable& t, const std::string& fechaHasta) {
    return std::string(t.head) + t.finalSelect + t.middle + fechaHasta + t.tail;
}

// Ends at the derived table and leaves out the tail's WHERE clause, so it counts the selected
// identities and joins nothing back to the table.
std::string SelectionCountStatement(const BatchedTable& t, const std::string& fechaHasta) {
    // A row the join reaches through several headers (two entries with the same key) is
    // deleted once: the rows are counted by their identity, not by the join's rows.
    return std::string("SELECT COUNT(DISTINCT T1.ID) AS Filas FROM ") + t.finalSelect + t.middle +
           fechaHasta + "') AS T1";
}

// Counts the whole table regardless of date; the step's check reads it together with the selection
// count.
std::string TableCountStatement(const BatchedTable& t) {
    return std::string("SELECT COUNT(*) AS Filas FROM ") + t.table;
}

// The array is static and lives for the whole program. Steps 2 and 3 are not in it, so the step
// numbers are 1 and 4 to 12.
const std::array<BatchedTable, 10>& BatchedTables() {
    return kTables;
}

}  // namespace purge
