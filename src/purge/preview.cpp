/*
 * Counts what each purge step would delete for a cut-off date, changing nothing, and prints those
 * counts as a table. PreviewSteps builds one PreviewStep per step in run order: the first batched
 * table, then the entries step, then the stock step, then the other batched tables. Each count
 * comes from CountRows on a statement built by that step's own statement helpers. PrintPreview
 * turns that list into a heading, one line per step, totals, and a paragraph on step 3.
 */
#include "purge/preview.h"

#include <cstdio>
#include <ostream>

#include "clientlib/utility_services.h"
#include "purge/asientos_statements.h"
#include "purge/batched_tables.h"
#include "purge/step_check.h"
#include "purge/stock_statements.h"

namespace purge {

namespace {

// The stock step replaces the movements up to the cut-off only when some movement other than
// an opening balance already dated on the cut-off is there, and only when the balance query
// finds a group; then it deletes every movement up to the cut-off.
PreviewStep StockPreview(db::DB_Dll& db, const std::string& fechaHasta) {
    PreviewStep p{3, "V_MV_STOCK"};
    clientlib::UtilityServices utils;
    // Only the stock statements get the cut-off as a date literal built here; the other steps'
    // statements receive fechaHasta as given.
    const std::string fecha = utils.SqlDateLiteral(fechaHasta);
    if (CountRows(db, stock::PendientesSql(fecha)) == 0) return p;
    p.written = CountRows(db, stock::GroupCountSql(fecha));
    // With 0 groups the deleted count stays 0 even when movements exist, since no balances would
    // replace them.
    if (p.written > 0) p.deleted = CountRows(db, stock::UpToCutOffCountSql(fecha));
    return p;
}

PreviewStep BatchedPreview(db::DB_Dll& db, const BatchedTable& t, const std::string& fechaHasta) {
    // Batched steps only delete, so written is 0.
    return {t.step, t.table, CountRows(db, SelectionCountStatement(t, fechaHasta)), 0};
}

}  // namespace

std::vector<PreviewStep> PreviewSteps(db::DB_Dll& db, const std::string& fechaHasta) {
    const auto& lotes = BatchedTables();
    std::vector<PreviewStep> steps;
    // The order mirrors the run: lotes[0], then steps 2 and 3, then the remaining batched tables.
    // lotes must hold at least one entry.
    steps.push_back(BatchedPreview(db, lotes[0], fechaHasta));
    steps.push_back({2, "MV_ASIENTOS", CountRows(db, asientos::CountSql(fechaHasta)), 0});
    steps.push_back(StockPreview(db, fechaHasta));
    for (std::size_t i = 1; i < lotes.size(); ++i) {
        steps.push_back(BatchedPreview(db, lotes[i], fechaHasta));
    }
    return steps;
}

void PrintPreview(std::ostream& out, const std::string& fechaHasta, const std::string& modo,
                  const std::vector<PreviewStep>& steps) {
    out << "Vista previa de la depuración (no se modificó nada)\n"
        << "Fecha de corte: " << fechaHasta << " (" << modo << ")\n\n";
    // snprintf cuts any longer line at 159 characters instead of writing past the buffer.
    char line[160];
    std::snprintf(line, sizeof line, "%-4s  %-18s  %12s  %12s\n", "Paso", "Tabla", "A borrar",
                  "A escribir");
    out << line;
    long long deleted = 0;
    long long written = 0;
    for (const PreviewStep& s : steps) {
        // Table names are padded to 18 columns and counts right-aligned in 12, matching the
        // header.
        std::snprintf(line, sizeof line, "%4d  %-18s  %12lld  %12lld\n", s.step, s.table.c_str(),
                      s.deleted, s.written);
        out << line;
        deleted += s.deleted;
        written += s.written;
    }
    std::snprintf(line, sizeof line, "%-24s  %12lld  %12lld\n", "Total", deleted, written);
    out << line;
    for (const PreviewStep& s : steps) {
        // Only the stock step writes opening balances, so only it gets the paragraph; written
        // appears twice because each balance stands for one group.
        if (s.step != 3) continue;
        out << "\nEl paso 3 escribiría " << s.written
            << " saldos iniciales, uno por cada uno de sus " << s.written
            << " grupos de\n"
               "artículo, unidad, depósito, posición, serie, lote y descripción, con la suma de "
               "los\nmovimientos no anulados hasta la fecha de corte, y borraría todos los "
               "movimientos\nhasta esa fecha.\n";
    }
    out.flush();
}

}  // namespace purge
