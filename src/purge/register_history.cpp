/*
 * Prints the most recent purge runs from the register table, newest first. PrintHistory first
 * checks that the table is listed. LastRuns then picks the run identities by the highest row ID
 * each run wrote, ReadRun loads each run's step rows into a RunRows, and PrintRun formats one run
 * as a header followed by a fixed-width step table. Every run is read before anything is printed,
 * so a read error leaves no partial listing on `out`. When the table is absent or cannot be read,
 * FileMention adds the path of the fallback file if that file exists.
 */
#include "purge/register_history.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/adodb/connection.h"
#include "platform/text/runtime_error.h"
#include "purge/purge_register.h"

namespace purge {

namespace {

// The number of step rows a complete run writes; a run with fewer rows is reported as unfinished.
constexpr int kSteps = 12;

// A field as text; Null reads as empty.
std::string Text(const adodb::Recordset& rs, const char* field) {
    const adodb::Variant v = rs.Fields(field).Value();
    return v.IsNull() ? std::string() : v.ToString();
}

// One register row, kept as text except for the seconds, which PrintRun rounds to hundredths.
struct StepRow {
    std::string paso, tabla, resultado, filas, detalle, inicio, fin;
    double segundos = 0;
};

struct RunRows {
    std::string id, usuario, estacion, modo, ejercicio, fechaCorte;
    std::vector<StepRow> steps;
};

// Forward-only and read-only, because each result is walked once from start to end.
adodb::Recordset Query(db::DB_Dll& db, const std::string& sql) {
    adodb::Recordset rs;
    rs.Open(sql, db.gCnn, adodb::kOpenForwardOnly, adodb::kLockReadOnly);
    return rs;
}

// The identities of the last `runs` runs, newest first: the order in which their rows were
// written, which the identity column keeps.
std::vector<std::string> LastRuns(db::DB_Dll& db, int runs) {
    // Grouping by EJECUCION and ordering by MAX(ID) descending puts first the run whose last row
    // was written most recently; TOP limits the list to `runs` identities.
    adodb::Recordset rs =
        Query(db, "SELECT TOP " + std::to_string(runs) + " EJECUCION, MAX(ID) AS ULTIMO FROM " +
                      kRegisterTable + " GROUP BY EJECUCION ORDER BY ULTIMO DESC");
    std::vector<std::string> ids;
    for (; !rs.EOF(); rs.MoveNext()) ids.push_back(Text(rs, "EJECUCION"));
    return ids;
}

RunRows ReadRun(db::DB_Dll& db, const std::string& id) {
    adodb::Recordset rs =
        Query(db, std::string("SELECT * FROM ") + kRegisterTable + " WHERE EJECUCION = " +
                      db.SQLValue(adodb::Variant(id)).ToString() + " ORDER BY PASO, ID");
    RunRows run;
    run.id = id;
    for (; !rs.EOF(); rs.MoveNext()) {
        // The run-wide columns repeat on every row, so they are taken from the first row only.
        if (run.steps.empty()) {
            run.usuario = Text(rs, "USUARIO");
            run.estacion = Text(rs, "ESTACION");
            run.modo = Text(rs, "MODO");
            run.ejercicio = Text(rs, "EJERCICIO");
            run.fechaCorte = Text(rs, "FECHA_CORTE");
        }
        // A Null SEGUNDOS reads as zero seconds.
        const adodb::Variant seconds = rs.Fields("SEGUNDOS").Value();
        run.steps.push_back({Text(rs, "PASO"), Text(rs, "TABLA"), Text(rs, "RESULTADO"),
                             Text(rs, "FILAS"), Text(rs, "DETALLE"), Text(rs, "INICIO"),
                             Text(rs, "FIN"), seconds.IsNull() ? 0.0 : seconds.ToDouble()});
    }
    return run;
}

void PrintRun(std::ostream& out, const RunRows& run) {
    out << "Ejecución " << run.id << "\n";
    out << "  Usuario: " << run.usuario << "   Estación: " << run.estacion << "\n";
    // Start and end come from the first and last rows in PASO order, so an unfinished run shows
    // the end of the last step it recorded.
    if (!run.steps.empty()) {
        out << "  Inicio: " << run.steps.front().inicio << "   Fin: " << run.steps.back().fin
            << "\n";
    }
    out << "  Modo: " << (run.ejercicio.empty() ? run.modo : run.modo + " " + run.ejercicio)
        << "   Fecha de corte: " << run.fechaCorte << "\n";
    char line[200];
    std::snprintf(line, sizeof line, "  %-4s  %-18s  %-25s  %12s  %9s  %s\n", "Paso", "Tabla",
                  "Resultado", "Filas", "Segundos", "Detalle");
    out << line;
    for (const StepRow& s : run.steps) {
        // Seconds with a decimal point, as the result table of a run writes them.
        const long long hundredths = std::llround(s.segundos * 100.0);
        std::snprintf(line, sizeof line, "  %4s  %-18s  %-25s  %12s  %6lld.%02lld", s.paso.c_str(),
                      s.tabla.c_str(), s.resultado.c_str(), s.filas.c_str(), hundredths / 100,
                      hundredths % 100);
        // The detail is written after the buffer, so the 200-character line does not limit its
        // length.
        out << line << (s.detalle.empty() ? "" : "  " + s.detalle) << "\n";
    }
    // For example, a run whose rows stop after step 7 prints "Pasos registrados: 7 de 12".
    if (run.steps.size() < static_cast<std::size_t>(kSteps)) {
        out << "  Pasos registrados: " << run.steps.size() << " de " << kSteps
            << " (la ejecución no terminó).\n";
    }
}

// Where the runs that could not be written into the table are, when there are any.
std::string FileMention() {
    std::error_code ec;
    // The error_code overload turns a failure to check the path into "no file" rather than an
    // exception.
    if (!std::filesystem::exists(RegisterFile(), ec)) return {};
    return " Las depuraciones que no pudieron anotarse en la base de datos están en el archivo " +
           RegisterFile().string() + ".";
}

}  // namespace

bool PrintHistory(db::DB_Dll& db, int runs, std::ostream& out, std::ostream& err) {
    // A missing table is reported on `out` and still counts as success; only a failed read returns
    // false.
    if (!RegisterTableListed(db)) {
        out << "La base de datos no tiene registro de depuraciones (tabla " << kRegisterTable
            << ")." << FileMention() << "\n";
        return true;
    }
    std::vector<RunRows> found;
    try {
        // Only text::RuntimeError is caught here; runs already read before the failure are
        // discarded with `found`.
        for (const std::string& id : LastRuns(db, runs)) found.push_back(ReadRun(db, id));
    } catch (const text::RuntimeError& e) {
        err << "No se pudo leer el registro de depuraciones (tabla " << kRegisterTable
            << "): " << e.Description() << "." << FileMention() << "\n";
        return false;
    }
    if (found.empty()) {
        out << "El registro de depuraciones está vacío.\n";
        return true;
    }
    out << "Últimas depuraciones registradas (" << found.size()
        << "), de la más reciente a la más antigua:\n";
    for (const RunRows& run : found) {
        out << "\n";
        PrintRun(out, run);
    }
    out.flush();
    return true;
}

}  // namespace purge
