#pragma once
// The check a step makes before it commits. At its start, inside its transaction, the step
// reads how many rows its selection reaches and how many rows the table holds; just before
// COMMIT it reads both again. Its selection must reach no row any more, and the rows it must
// keep (the table's rows outside the selection: dated after the cut-off, belonging to a
// header after it, or belonging to no header) must be as many as at the start. A step whose
// check fails rolls back and says why; one whose figures cannot be read rolls back as after
// any other database error.
#include <optional>
#include <string>

#include "db/db_dll.h"

namespace purge {

// Adds one disagreement to the figures a failed check reports, "; " between them.
void AddFigure(std::string& figures, const std::string& figure);

// The number in the first column of the first row of `sql`, read straight on the connection.
// Raises the connection's error when the query fails.
long long CountRows(db::DB_Dll& db, const std::string& sql);

class KeepCheck {
  public:
    // `selectionSql` counts the rows the step deletes, `tableSql` every row of the table.
    KeepCheck(std::string selectionSql, std::string tableSql)
        : selectionSql_(std::move(selectionSql)), tableSql_(std::move(tableSql)) {}

    // Reads the figures at the step's start. Raises when one cannot be read.
    void Start(db::DB_Dll& db);

    // Reads the figures again: nothing when the step left what it must, otherwise the
    // figures that disagree, in Spanish. Raises when a figure cannot be read.
    std::optional<std::string> Verify(db::DB_Dll& db) const;

  private:
    std::string selectionSql_;
    std::string tableSql_;
    long long kept_ = 0;
};

}  // namespace purge
