/*
 * Provides the counting helpers and KeepCheck. Start records how many rows lie outside the step's
 * selection. Verify, called just before COMMIT, recounts both queries and joins each disagreement
 * with AddFigure.
 */
#include "purge/step_check.h"

namespace purge {

long long CountRows(db::DB_Dll& db, const std::string& sql) {
    adodb::Recordset rs = db.gCnn.Execute(sql);
    // An empty result or a Null count reads as zero.
    if (rs.EOF()) return 0;
    const adodb::Variant value = rs.Fields(0).Value();
    return value.IsNull() ? 0 : static_cast<long long>(value.ToDouble());
}

void AddFigure(std::string& figures, const std::string& figure) {
    figures += (figures.empty() ? "" : "; ") + figure;
}

void KeepCheck::Start(db::DB_Dll& db) {
    const long long selected = CountRows(db, selectionSql_);
    // Kept rows are derived rather than counted: a table of 100 rows with 30 selected keeps 70, so
    // after the delete 70 rows with none selected must remain.
    kept_ = CountRows(db, tableSql_) - selected;
}

std::optional<std::string> KeepCheck::Verify(db::DB_Dll& db) const {
    const long long reached = CountRows(db, selectionSql_);
    const long long kept = CountRows(db, tableSql_) - reached;
    std::string figures;
    if (reached != 0) {
        AddFigure(figures,
                  "la selección del paso aún alcanza " + std::to_string(reached) + " filas");
    }
    if (kept != kept_) {
        AddFigure(figures, "filas que el paso debía conservar: " + std::to_string(kept_) +
                               " al empezar y " + std::to_string(kept) + " al terminar");
    }
    if (figures.empty()) return std::nullopt;
    return figures;
}

}  // namespace purge
