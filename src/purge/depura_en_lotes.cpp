/*
 * Runs one batched table's step as one transaction. First it reads the check's figures, then sends
 * up to twenty limited batches and the final statement, and then verifies the check. It commits
 * only when no statement or figure failed and the check agrees.
 */
#include "purge/depura_en_lotes.h"

#include <optional>
#include <string>

#include "platform/text/runtime_error.h"
#include "purge/step_check.h"
#include "purge/step_runner.h"
#include "purge/step_transaction.h"

namespace purge {

namespace {

constexpr int kBatches = 20;
constexpr double kBatchProgress = 5.0;  // progress per batch inside the step's band of 100

}  // namespace

StepReport DepuraEnLotes(const BatchedTable& tabla, const std::string& fechaHasta, PurgePort& port,
                         db::DB_Dll& db) {
    return RunPurgeStep({tabla.step, tabla.table}, [&](StepCount& count) {
        const std::string lote = BatchStatement(tabla, fechaHasta);
        const std::string final = FinalStatement(tabla, fechaHasta);
        adodb::Connection& cnn = db.gCnn;
        long rows = 0;
        bool bError = false;

        StepTransaction transaction(db, StepTransaction::Route::Connection);
        // The figures of the check before COMMIT, read first inside the transaction. A figure
        // that cannot be read fails the step like any statement of it.
        KeepCheck check(SelectionCountStatement(tabla, fechaHasta), TableCountStatement(tabla));
        std::optional<std::string> disagreement;
        const auto checking = [&](auto&& read) {
            try {
                read();
            } catch (const text::RuntimeError&) {
                bError = true;
            }
        };
        checking([&] { check.Start(db); });
        for (int i = 0; i < kBatches && !bError; ++i) {
            port.ProcessEvents();
            if (!SendTolerant(cnn, lote, &rows)) {
                bError = true;
                break;
            }
            port.SetProgress(tabla.bandBase + kBatchProgress * i);
        }
        // The final statement runs only after all twenty batches succeeded.
        if (!bError && !SendTolerant(cnn, final, &rows)) bError = true;
        if (!bError) checking([&] { disagreement = check.Verify(db); });

        const bool committed = transaction.Finish(!bError && !disagreement);
        count.Add(rows);
        port.SetProgress(tabla.bandBase + 100.0);
        // A disagreement is reported as VerificationFailed with its detail only when no statement
        // failed; in every other case the outcome follows Finish's answer.
        if (disagreement && !bError) {
            count.SetDetail(*disagreement);
            return StepOutcome::VerificationFailed;
        }
        return committed ? StepOutcome::Committed : StepOutcome::RolledBack;
    });
}

}  // namespace purge
