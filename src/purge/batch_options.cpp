/*
 * Turns argv into CommandLineOptions and supplies the usage text. ParseCommandLine reads argv
 * twice: a first pass sets the mode flags wherever they appear, so the second pass knows whether a
 * word is an option or the parameter string, and TakeValue fills the valued options. After the
 * loop, HistoryError, the --preview check and the batch checks each run only while o.error is
 * empty, so o.error holds the first problem found. The parameter string is kept as its argv index,
 * or as parametersFromStdin for "-".
 */
#include "purge/batch_options.h"

#include <string_view>

namespace purge {

namespace {

// "--name VALUE" or "--name=VALUE"; advances i past the value.
bool TakeValue(int argc, const char* const* argv, int& i, std::string_view name,
               std::optional<std::string>& into, std::string& error) {
    // Matches either the exact name, with the value in the next argument, or the name followed by
    // '='; "--dates=x" does not match "--date" because the character after the name must be '='.
    const std::string_view arg = argv[i];
    std::string value;
    if (arg == name) {
        // Still returns true on a missing value, so the caller stops trying other names; the error
        // set here ends the parse loop.
        if (i + 1 >= argc) {
            error = "Falta el valor de " + std::string(name) + ".";
            return true;
        }
        // Moves i onto the value so the caller's ++i steps past it.
        value = argv[++i];
    } else if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
               arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
    } else {
        // False means the argument is not this option, and the caller tries the next one.
        return false;
    }
    // A repeat keeps the first value and records the error: "--date=1/1/2020 --date 2/2/2020"
    // gives "--date se indicó más de una vez."
    if (into) {
        error = std::string(name) + " se indicó más de una vez.";
    } else {
        into = value;
    }
    return true;
}

// The start-up parameter string is a list of "@Key=value;" pairs.
bool LooksLikeParameterString(std::string_view arg) {
    // Leading blanks and tabs are skipped: " @Server=x;" qualifies, while "@Server" without '='
    // and an empty argument do not.
    const std::size_t first = arg.find_first_not_of(" \t");
    return first != std::string_view::npos && arg[first] == '@' &&
           arg.find('=') != std::string_view::npos;
}

// What is wrong with --historial and --ultimas; empty when nothing is. Sets the number of runs.
std::string HistoryError(CommandLineOptions& o, const std::optional<std::string>& runs) {
    // Outside history mode the only possible complaint is a stray --ultimas, which the batch loop
    // accepts without checking.
    if (!o.history) return runs ? "--ultimas solo se usa con --historial." : "";
    if (o.batch || o.fiscalYear || o.date || o.yes || o.preview) {
        return "--historial no se combina con --batch, --preview, --fiscal-year, --date ni --yes.";
    }
    if (runs) {
        const std::string& n = *runs;
        // The four-digit limit keeps std::stoi from overflowing before the range test: "0005"
        // gives 5, "10000" fails on length, "0" fails on range.
        const bool digits =
            !n.empty() && n.size() <= 4 && n.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(n) < 1 || std::stoi(n) > 1000) {
            return "--ultimas espera un número de ejecuciones entre 1 y 1000.";
        }
        // Without --ultimas, historyRuns keeps its default.
        o.historyRuns = std::stoi(n);
    }
    if (o.parameterArgs.empty() && !o.parametersFromStdin) {
        return "Falta la cadena de parámetros (\"@Server=...;@DbName=...;\").";
    }
    return "";
}

}  // namespace

CommandLineOptions ParseCommandLine(int argc, const char* const* argv) {
    CommandLineOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The first pass ignores position, so in "--date X --batch" the second pass already treats
        // --date as a batch option.
        if (arg == "--help" || arg == "-h") o.help = true;
        if (arg == "--batch") o.batch = true;
        if (arg == "--historial") o.history = true;
        if (arg == "--preview") o.preview = true;
    }
    // --help skips every other check and leaves error empty.
    if (o.help) return o;
    std::optional<std::string> runs;  // --ultimas N
    // The condition ends the loop at the first error, including one set by TakeValue just before a
    // continue.
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        const std::string_view arg = argv[i];
        // --trace is checked before the window-mode branch so it is never recorded as the
        // parameter string.
        if (TakeValue(argc, argv, i, "--trace", o.trace, o.error)) continue;
        if (!o.batch && !o.history) {
            // In window mode every other argument is recorded by index without any check.
            o.parameterArgs.push_back(i);
            continue;
        }
        // Both flags were set by the first pass; here they only need skipping.
        if (arg == "--batch" || arg == "--historial") continue;
        // Taken in batch mode too; HistoryError then rejects it because --historial is absent.
        if (TakeValue(argc, argv, i, "--ultimas", runs, o.error)) continue;
        if (arg == "--yes") {
            o.yes = true;
            continue;
        }
        if (arg == "--preview") {
            o.preview = true;
            continue;
        }
        if (TakeValue(argc, argv, i, "--fiscal-year", o.fiscalYear, o.error)) continue;
        if (TakeValue(argc, argv, i, "--date", o.date, o.error)) continue;
        const bool fromStdin = arg == "-";
        // "-" is exempt from the unknown-option test, since it stands for the parameter string on
        // standard input.
        if (!fromStdin && !arg.empty() && arg[0] == '-') {
            o.error = "Opción desconocida: " + std::string(arg) + ".";
            break;
        }
        // Anything else must be the parameter string, given once: a stray word could be a
        // mistyped option that the operator believes was taken.
        if (!fromStdin && !LooksLikeParameterString(arg)) {
            o.error = "Argumento desconocido: " + std::string(arg) + ".";
            break;
        }
        // Only one parameter string is allowed, whether given as a word or as "-".
        if (!o.parameterArgs.empty() || o.parametersFromStdin) {
            o.error = "La cadena de parámetros se indicó más de una vez.";
            break;
        }
        if (fromStdin) {
            o.parametersFromStdin = true;
        } else {
            o.parameterArgs.push_back(i);
        }
    }
    // Runs in every mode, because it also rejects --ultimas without --historial.
    if (o.error.empty()) o.error = HistoryError(o, runs);
    // Without --batch the window would open and purge for real.
    if (o.error.empty() && o.preview && !o.batch && !o.history) {
        o.error = "--preview solo se usa con --batch.";
    }
    if (o.batch && o.error.empty()) {
        // Equal has_value results mean both options were given or neither was.
        if (o.fiscalYear.has_value() == o.date.has_value()) {
            o.error = "Indique --fiscal-year CÓDIGO o --date FECHA (uno de los dos).";
        } else if (o.parameterArgs.empty() && !o.parametersFromStdin) {
            // Checked only after the mode choice, so a batch call missing both --date and the
            // parameter string reports the missing mode.
            o.error = "Falta la cadena de parámetros (\"@Server=...;@DbName=...;\").";
        }
    }
    return o;
}

// The program name is inserted before each usage form; the text is only returned, not printed
// here.
std::string HelpText(const std::string& program) {
    return "Uso:\n"
           "  " +
           program +
           " [--trace ARCHIVO] [<cadena de parámetros>]\n"
           "      Abre la ventana de depuraciones.\n"
           "  " +
           program +
           " --batch (--fiscal-year CÓDIGO | --date FECHA) [--yes] [--trace ARCHIVO]\n"
           "      (<cadena de parámetros> | -)\n"
           "      Depura sin ventana, para administradores que depuran desde un guion o un\n"
           "      programador de tareas.\n"
           "  " +
           program +
           " --batch --preview (--fiscal-year CÓDIGO | --date FECHA) [--trace ARCHIVO]\n"
           "      (<cadena de parámetros> | -)\n"
           "      Vista previa: muestra lo que borraría cada paso, sin modificar nada (la\n"
           "      conexión es de solo lectura).\n"
           "  " +
           program +
           " --historial [--ultimas N] [--trace ARCHIVO] (<cadena de parámetros> | -)\n"
           "      Muestra las últimas depuraciones anotadas en el registro de la base de datos.\n"
           "  " +
           program +
           " --help\n"
           "      Muestra esta ayuda.\n"
           "\n"
           "Cadena de parámetros (la misma que usa el sistema al iniciar el programa):\n"
           "  \"@Server=<servidor>;@DbName=<base de "
           "datos>;@Usuario=<usuario>;@Password=<clave>;\"\n"
           "  Ejemplo con la base de datos incorporada: "
           "\"@Server=local;@DbName=empresa.db;@Usuario=admin;@Password=;\"\n"
           "  En el modo por lotes, \"-\" en su lugar la lee de la primera línea de la entrada\n"
           "  estándar, para que la clave no quede en la línea de órdenes.\n"
           "\n"
           "Opciones del modo por lotes:\n"
           "  --fiscal-year CÓDIGO  Depura hasta la fecha de fin del ejercicio cerrado CÓDIGO.\n"
           "                        Se usa cuando la base de datos tiene ejercicios cerrados.\n"
           "  --date FECHA          Depura hasta la fecha indicada (día/mes/año, según la\n"
           "                        configuración regional). Solo cuando la base de datos no\n"
           "                        tiene ningún ejercicio cerrado; no puede ser posterior a hoy.\n"
           "  --yes                 Confirma la depuración sin preguntar. Sin esta opción se\n"
           "                        pregunta en la terminal y, si no la hay, no se depura.\n"
           "  --preview             No depura: cuenta por paso las filas que se borrarían (y los\n"
           "                        saldos iniciales del paso 3) con una conexión de solo\n"
           "                        lectura, y termina con estado 0.\n"
           "  --trace ARCHIVO       Añade al archivo cada instrucción enviada a la base de datos\n"
           "                        (hora, duración, filas) y cada llamada de transacción; las\n"
           "                        claves nunca se escriben. También en el modo ventana.\n"
           "\n"
           "Antes del primer paso se comprueba que el archivo de la base de datos no esté\n"
           "dañado; si lo está, no se depura nada. Antes de confirmar sus cambios, cada paso\n"
           "comprueba que no quede ninguna fila de las que debía borrar y que las que debía\n"
           "conservar sigan siendo las mismas (el paso 3, además, que cada saldo inicial sume lo\n"
           "mismo que los movimientos que reemplaza); si no, se revierte y el resultado dice\n"
           "\"revertido (verificación)\" con las cifras que no coinciden.\n"
           "\n"
           "Se aplican las mismas validaciones que en la ventana. Los mensajes se escriben en la\n"
           "salida de errores con su título; el avance, en una línea de la salida de errores que\n"
           "se actualiza. Al terminar, la salida estándar muestra una tabla con cada paso: la\n"
           "tabla depurada, el resultado (completo, revertido, abandonado u omitido), las filas\n"
           "borradas o escritas y los segundos que llevó. Un paso se omite cuando no se\n"
           "completó el paso del que depende (el 2 depende del 1, el 8 de los pasos 4 a 7, el\n"
           "12 de los pasos 9 a 11); sus filas quedan para la próxima depuración.\n"
           "Mientras otra conexión retiene la base de datos, la línea de avance lo indica.\n"
           "\n"
           "Registro de depuraciones: cada depuración, en la ventana o por lotes, anota cada\n"
           "paso al terminarlo (también los revertidos y los omitidos) en la tabla\n"
           "TA_REGISTRO_DEPURACIONES de la base de datos, que se crea la primera vez. Si la tabla\n"
           "no puede crearse o escribirse, la depuración sigue, lo dice al terminar y anota los\n"
           "pasos en el archivo $XDG_STATE_HOME/depuraciones/registro.tsv (sin esa variable,\n"
           "~/.local/state/depuraciones/registro.tsv).\n"
           "  --historial           Muestra las últimas ejecuciones del registro, de la más\n"
           "                        reciente a la más antigua, con sus pasos. Abre la base de\n"
           "                        datos en modo de solo lectura.\n"
           "  --ultimas N           Con --historial, cuántas ejecuciones muestra (10 si no se\n"
           "                        indica; de 1 a 1000).\n"
           "\n"
           "Las preguntas que ofrecen reintentar se responden sin reintentar, y el diálogo de\n"
           "conexión no puede mostrarse: sin servidor en la cadena de parámetros el programa\n"
           "termina sin conectarse.\n"
           "\n"
           "Estado de salida:\n"
           "  0  todos los pasos se completaron (con --preview: se mostró la vista previa)\n"
           "  1  algún paso no se completó (revertido, revertido (verificación), abandonado u\n"
           "     omitido)\n"
           "  2  argumentos incorrectos, sin conexión, o depuración rechazada por la validación\n"
           "     o no confirmada; también sin pantalla y sin --batch\n"
           "  Con --historial: 0 el registro se mostró (o se informó que no existe), 2 argumentos\n"
           "  incorrectos, sin conexión o registro ilegible.\n";
}

}  // namespace purge
