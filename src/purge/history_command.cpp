#include "purge/history_command.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "db/db_dll.h"
#include "platform/text/strings.h"
#include "platform/ui/console_prompter.h"
#include "purge/batch_connection_dialog.h"
#include "purge/batch_mode.h"
#include "purge/register_history.h"
#include "purge/trace_option.h"
#include "startup/connection_dialog_setup.h"
#include "startup/mod_global.h"

namespace purge {

int RunHistory(const CommandLineOptions& options, int argc, char** argv, std::ostream& out,
               std::ostream& err) {
    if (!options.error.empty()) {
        const std::string program =
            argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "depuraciones";
        err << options.error << "\n\n" << HelpText(program);
        return kExitNotStarted;
    }
    std::string parametros;
    if (options.parametersFromStdin && !std::getline(std::cin, parametros)) parametros.clear();
    if (options.parametersFromStdin && text::Trim(parametros).empty()) {
        err << "No se recibió la cadena de parámetros por la entrada estándar.\n";
        return kExitNotStarted;
    }
    // Boxes go to standard error and are answered with what does nothing more: no retries.
    ui::ScopedPrompter scopedPrompter(std::make_shared<ui::ConsolePrompter>(err));
    startup::SetConnectionDialogFactory(
        [&err] { return std::make_unique<BatchConnectionDialog>(err); });
    startup::SetExitHandler([](int) {});

    std::vector<char*> arguments{argc > 0 ? argv[0] : nullptr};
    for (int i : options.parameterArgs) arguments.push_back(argv[i]);
    startup::SetCommandLine(static_cast<int>(arguments.size()), arguments.data());

    db::DB_Dll& db = db::Db();
    if (!AttachTrace(options.trace, db, err)) return kExitNotStarted;
    // Reading the register changes nothing, and the connection makes sure of it.
    db.gCnn.SetReadOnly(true);
    std::string cadenaConexion;
    try {
        startup::IniciarSistema(db, false, parametros, cadenaConexion);
    } catch (const text::RuntimeError& e) {
        err << "No se pudo iniciar el sistema: " << e.Description() << "\n";
        return kExitNotStarted;
    }
    if (startup::ProgramEnded() || !db.gOpenFlag) {
        err << "Sin conexión con la base de datos: no se puede mostrar el registro.\n";
        return kExitNotStarted;
    }
    return PrintHistory(db, options.historyRuns, out, err) ? 0 : kExitNotStarted;
}

}  // namespace purge
