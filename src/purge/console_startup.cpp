/*
 * Takes a windowless mode from its parsed options to a started system, or to a reason for stopping
 * written to the error stream. RefuseArguments handles bad options. ReadParameters fills the
 * parameter string, which StartWithoutWindow passes to IniciarSistema after it has replaced the
 * dialog factory, the exit handler and the command line.
 */
#include "purge/console_startup.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "platform/text/strings.h"
#include "purge/batch_connection_dialog.h"
#include "purge/batch_mode.h"
#include "purge/trace_option.h"
#include "startup/connection_dialog_setup.h"
#include "startup/mod_global.h"

namespace purge {

int RefuseArguments(const CommandLineOptions& options, int argc, char** argv, std::ostream& err) {
    // With argc 0 the usage text names the program "depuraciones".
    const std::string program =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "depuraciones";
    err << options.error << "\n\n" << HelpText(program);
    return kExitNotStarted;
}

bool ReadParameters(const CommandLineOptions& options, std::string& parametros, std::ostream& err) {
    // The parameter string from standard input keeps the password off the command line.
    if (options.parametersFromStdin && !std::getline(std::cin, parametros)) parametros.clear();
    if (options.parametersFromStdin && text::Trim(parametros).empty()) {
        err << "No se recibió la cadena de parámetros por la entrada estándar.\n";
        return false;
    }
    return true;
}

bool StartWithoutWindow(const CommandLineOptions& options, int argc, char** argv,
                        const std::string& parametros, db::DB_Dll& db,
                        const std::string& noConnection, std::ostream& err) {
    startup::SetConnectionDialogFactory(
        [&err] { return std::make_unique<BatchConnectionDialog>(err); });
    // Without a connection the start-up ends the program; here that ends the mode with its
    // own status instead.
    startup::SetExitHandler([](int) {});

    // The start-up sees only the program name followed by the parameter-string arguments. For
    // example, parameterArgs {2} gives {argv[0], argv[2]}, which leaves out --batch and the other
    // options.
    std::vector<char*> arguments{argc > 0 ? argv[0] : nullptr};
    for (int i : options.parameterArgs) arguments.push_back(argv[i]);
    startup::SetCommandLine(static_cast<int>(arguments.size()), arguments.data());

    // The log is attached before IniciarSistema, so it is in place for the start-up's statements.
    if (!AttachTrace(options.trace, db, err)) return false;
    std::string cadenaConexion;
    try {
        startup::IniciarSistema(db, false, parametros, cadenaConexion);
    } catch (const text::RuntimeError& e) {
        err << "No se pudo iniciar el sistema: " << e.Description() << "\n";
        return false;
    }
    // The start-up can fail in either of two ways: it marks the program as ended, which the exit
    // handler no longer acts on, or it leaves the connection closed.
    if (startup::ProgramEnded() || !db.gOpenFlag) {
        err << noConnection << "\n";
        return false;
    }
    return true;
}

}  // namespace purge
