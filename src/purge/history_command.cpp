#include "purge/history_command.h"

#include <iostream>
#include <memory>
#include <string>

#include "db/db_dll.h"
#include "platform/ui/console_prompter.h"
#include "purge/batch_mode.h"
#include "purge/console_startup.h"
#include "purge/register_history.h"

namespace purge {

int RunHistory(const CommandLineOptions& options, int argc, char** argv, std::ostream& out,
               std::ostream& err) {
    if (!options.error.empty()) return RefuseArguments(options, argc, argv, err);
    std::string parametros;
    if (!ReadParameters(options, parametros, err)) return kExitNotStarted;
    // Boxes go to standard error and are answered with what does nothing more: no retries.
    ui::ScopedPrompter scopedPrompter(std::make_shared<ui::ConsolePrompter>(err));

    db::DB_Dll& db = db::Db();
    // Reading the register changes nothing, and the connection makes sure of it.
    db.gCnn.SetReadOnly(true);
    if (!StartWithoutWindow(options, argc, argv, parametros, db,
                            "Sin conexión con la base de datos: no se puede mostrar el registro.",
                            err)) {
        return kExitNotStarted;
    }
    return PrintHistory(db, options.historyRuns, out, err) ? 0 : kExitNotStarted;
}

}  // namespace purge
