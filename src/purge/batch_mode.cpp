#include "purge/batch_mode.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "clientlib/progress_display.h"
#include "db/db_dll.h"
#include "platform/text/strings.h"
#include "platform/ui/box_buttons.h"
#include "platform/ui/console_prompter.h"
#include "purge/batch_port.h"
#include "purge/console_startup.h"
#include "purge/fiscal_years.h"
#include "purge/preview.h"
#include "purge/purge_run.h"
#include "purge/result_table.h"
#include "purge/suite_tables.h"
#include "purge/trace_option.h"
#include "startup/connection_dialog_setup.h"
#include "startup/mod_global.h"

namespace purge {

namespace {

// The operator's answer to the purge confirmation: --yes, else a question on the terminal
// when there is one, else No.
int Confirm(bool yes, const std::string& prompt, std::ostream& err) {
    if (yes) return ui::kYes;
    if (isatty(STDIN_FILENO) == 0) {
        err << "Sin --yes y sin una terminal donde preguntar, la depuración no se confirma.\n";
        return ui::kNo;
    }
    err << ui::WithLineBreaks(prompt) << "\n¿Confirma la depuración? (s/n): " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return ui::kNo;
    const std::string answer = text::ToLower(text::Trim(line));
    return answer == "s" || answer == "si" || answer == "sí" ? ui::kYes : ui::kNo;
}

// The window enters fiscal-year mode when the database has a closed fiscal year and date
// mode otherwise; batch mode accepts only the input the window would offer.
bool ModeAllowed(const CommandLineOptions& o, db::DB_Dll& db, std::ostream& err) {
    std::vector<std::string> cerrados;
    try {
        cerrados = EjerciciosCerrados(db);
    } catch (const text::RuntimeError& e) {
        err << "No se pudieron leer los ejercicios cerrados: " << e.Description() << "\n";
        return false;
    }
    if (cerrados.empty() && o.fiscalYear) {
        err << "No se ha detectado ningún ejercicio cerrado: la depuración se hace hasta una "
               "fecha (--date FECHA).\n";
        return false;
    }
    if (!cerrados.empty() && o.date) {
        std::string lista;
        for (const std::string& c : cerrados) lista += (lista.empty() ? "" : ", ") + c;
        err << "La base de datos tiene ejercicios cerrados (" << lista
            << "): la depuración se hace por ejercicio (--fiscal-year CÓDIGO).\n";
        return false;
    }
    return true;
}

}  // namespace

int RunBatch(const CommandLineOptions& options, int argc, char** argv, std::ostream& out,
             std::ostream& err) {
    if (!options.error.empty() || !options.batch) {
        return RefuseArguments(options, argc, argv, err);
    }
    std::string parametros;
    if (!ReadParameters(options, parametros, err)) return kExitNotStarted;
    BatchPort port(options, err);

    auto prompter = std::make_shared<ui::ConsolePrompter>(err);
    prompter->SetPolicy(
        [&](const std::string& prompt, ui::Buttons buttons, ui::Icon, const std::string&) {
            port.EndLine();
            if (prompt == ConfirmationText()) return Confirm(options.yes, prompt, err);
            // Every other question is answered the way that does nothing more: no retries.
            return ui::EscapeAnswer(buttons);
        });
    ui::ScopedPrompter scopedPrompter(prompter);
    clientlib::SetProgressDisplay(std::make_shared<clientlib::ConsoleProgressDisplay>());

    db::DB_Dll& db = db::Db();
    // The preview's connection refuses every statement but queries, so nothing it runs can
    // change the database (the embedded engine even opens the file read-only).
    if (options.preview) db.gCnn.SetReadOnly(true);
    if (!StartWithoutWindow(options, argc, argv, parametros, db,
                            "Sin conexión con la base de datos: no se depuró nada.", err)) {
        return kExitNotStarted;
    }
    if (const auto refusal = NotASuiteDatabase(db)) {
        err << *refusal << "\n";
        return kExitNotStarted;
    }
    if (!ModeAllowed(options, db, err)) return kExitNotStarted;

    PurgeRun run(port, db);
    if (options.preview) {
        const PreviewResult preview = run.Preview();
        port.EndLine();
        if (!preview.started) return kExitNotStarted;
        const std::string modo = options.fiscalYear ? "ejercicio " + text::Trim(*options.fiscalYear)
                                                    : std::string("depuración hasta una fecha");
        PrintPreview(out, preview.fechaHasta, modo, preview.steps);
        return kExitCommitted;
    }
    const RunResult result = run.Run();
    port.EndLine();
    if (!result.started) return kExitNotStarted;
    PrintResultTable(out, result.steps);
    for (const StepReport& r : result.steps) {
        if (r.outcome != StepOutcome::Committed) return kExitStepFailed;
    }
    return kExitCommitted;
}

}  // namespace purge
