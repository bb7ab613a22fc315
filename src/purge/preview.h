#pragma once
// The preview of a purge: what each of the twelve steps would delete (and, for the stock
// step, the opening balances it would write), counted with queries only.
#include <iosfwd>
#include <string>
#include <vector>

#include "db/db_dll.h"

namespace purge {

struct PreviewStep {
    int step = 0;
    std::string table;
    long long deleted = 0;  // rows the step would delete
    long long written = 0;  // the stock step: opening balances, one per group
};

// The steps in the order of the run, counted on the database as it is now for a purge up to
// `fechaHasta` (as the run writes it). Raises when a count cannot be read.
std::vector<PreviewStep> PreviewSteps(db::DB_Dll& db, const std::string& fechaHasta);

// The preview as batch mode prints it: a heading with the cut-off and the mode, one line per
// step, and the totals.
void PrintPreview(std::ostream& out, const std::string& fechaHasta, const std::string& modo,
                  const std::vector<PreviewStep>& steps);

}  // namespace purge
