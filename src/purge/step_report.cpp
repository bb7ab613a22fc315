/*
 * Turns a StepOutcome into the Spanish words that the completion message and the result table
 * show.
 */
#include "purge/step_report.h"

namespace purge {

const char* OutcomeText(StepOutcome o) {
    switch (o) {
        case StepOutcome::Committed:
            return "completo";
        case StepOutcome::RolledBack:
            return "revertido";
        case StepOutcome::Abandoned:
            return "abandonado";
        case StepOutcome::Omitted:
            return "omitido";
        case StepOutcome::VerificationFailed:
            return "revertido (verificación)";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

std::string OutcomeDescription(const StepReport& r) {
    std::string text = OutcomeText(r.outcome);
    // Only Omitted gets the awaited step added; every other outcome is shown exactly as
    // OutcomeText gives it.
    if (r.outcome == StepOutcome::Omitted) text += " (paso " + std::to_string(r.waitedFor) + ")";
    return text;
}

}  // namespace purge
