/*
 * Wraps a step body with timing and error reporting, turning whatever the body returns or raises
 * into a StepReport.
 */
#include "purge/step_runner.h"

#include <chrono>

#include "platform/text/runtime_error.h"
#include "platform/ui/ports.h"

namespace purge {

StepReport RunPurgeStep(const StepId& id, const std::function<StepOutcome(StepCount&)>& body) {
    // The duration uses the monotonic steady clock, so a change of the wall clock cannot distort
    // it; system_clock only stamps the start and the end.
    const auto started = std::chrono::steady_clock::now();
    StepReport report;
    report.step = id.number;
    report.table = id.table;
    report.outcome = StepOutcome::Abandoned;
    report.started = std::chrono::system_clock::now();
    StepCount count;
    try {
        report.outcome = body(count);
    } catch (const text::RuntimeError& e) {
        ui::prompter().MsgBox("No se pudo realizar el paso " + std::to_string(id.number) +
                                  " de la depuración (" + id.table + "):\r" + e.Description(),
                              ui::Buttons::OK, ui::Icon::Critical, "Aviso al operador");
        report.outcome = StepOutcome::Abandoned;
    }
    // Rows counted by a step that rolled back or was abandoned are dropped, so the report never
    // shows deletions that did not stay.
    if (report.outcome == StepOutcome::Committed) report.rows = count.Rows();
    if (report.outcome == StepOutcome::VerificationFailed) report.detail = count.Detail();
    report.ended = std::chrono::system_clock::now();
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

}  // namespace purge
