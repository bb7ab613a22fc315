// The purge register, end to end: the rows batch mode leaves in the database, the file it
// writes when the database refuses them, and `--historial` reading them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo/generator.h"
#include "demo/sqlite_handle.h"
#include "program_runner.h"
#include "support/temp_dir.h"

namespace {

using apptest::Finished;
using apptest::Lines;
using apptest::RunOptions;
using apptest::RunProgram;

// The name of the register table, shared by the SQL built in these tests and by the messages they
// expect.
constexpr const char* kTable = "TA_REGISTRO_DEPURACIONES";

// One register row, every value as text ("" for NULL).
using Row = std::map<std::string, std::string>;

// The rows of the result table batch mode prints: step number -> rows.
std::map<int, long> ReportedRows(const std::string& out) {
    std::map<int, long> rows;
    const auto lines = Lines(out);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() >= 4) rows[std::stoi(words[0])] = std::stol(words[words.size() - 2]);
    }
    return rows;
}

class RegisterTest : public apptest::GeneratedDatabaseTest {
  protected:
    // XDG_STATE_HOME points into the test's own folder, so a register the database refuses is
    // written to RegisterFile() there.
    Finished Run(const std::vector<std::string>& args, std::string input = {}) const {
        RunOptions o;
        o.input = std::move(input);
        o.environment = {{"XDG_STATE_HOME", state}};
        return RunProgram(args, o);
    }
    Finished Purge(const std::string& fiscalYear) const {
        return Run({"--batch", "--fiscal-year", fiscalYear, "--yes", Parameters()});
    }
    // All register rows in ID order, each column read as text, with NULL turned into "".
    std::vector<Row> RegisterRows() const {
        auto db = demo::detail::OpenDatabase(path, SQLITE_OPEN_READONLY);
        auto stmt = demo::detail::Prepare(db.get(),
                                          std::string("SELECT * FROM ") + kTable + " ORDER BY ID");
        std::vector<Row> rows;
        while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c) {
                const auto* v = sqlite3_column_text(stmt.get(), c);
                row[sqlite3_column_name(stmt.get(), c)] =
                    v != nullptr ? reinterpret_cast<const char*>(v) : "";
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::string RegisterFile() const { return state + "/depuraciones/registro.tsv"; }

    std::string state = dir.File("estado");
};

// The twelve rows of one run against the result table it printed.
void ExpectRunRows(const std::vector<Row>& rows, const std::string& out,
                   const std::map<int, std::string>& outcomes, const std::string& fiscalYear) {
    ASSERT_EQ(rows.size(), 12u);
    const std::map<int, long> reported = ReportedRows(out);
    ASSERT_EQ(reported.size(), 12u) << out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int step = static_cast<int>(i) + 1;
        SCOPED_TRACE("paso " + std::to_string(step));
        EXPECT_EQ(r.at("EJECUCION"), rows[0].at("EJECUCION"));
        EXPECT_EQ(r.at("PASO"), std::to_string(step));
        const auto special = outcomes.find(step);
        EXPECT_EQ(r.at("RESULTADO"), special != outcomes.end() ? special->second : "completo");
        EXPECT_EQ(std::stol(r.at("FILAS")), reported.at(step));
        EXPECT_EQ(r.at("USUARIO"), "admin");
        EXPECT_FALSE(r.at("ESTACION").empty());
        EXPECT_EQ(r.at("MODO"), "ejercicio");
        EXPECT_EQ(r.at("EJERCICIO"), fiscalYear);
        EXPECT_EQ(r.at("FECHA_CORTE"), fiscalYear + "-12-31 00:00:00");
        // Local times as the embedded engine stores dates; steps follow each other.
        EXPECT_EQ(r.at("INICIO").size(), 19u) << r.at("INICIO");
        EXPECT_LE(r.at("INICIO"), r.at("FIN"));
        if (i > 0) {
            EXPECT_LE(rows[i - 1].at("FIN"), r.at("INICIO"));
        }
    }
}

// The first run (2020) completes. The trigger then makes the 2021 run fail at step 7, so the
// register holds 24 rows: the second twelve carry a new identity, the reverted and skipped
// outcomes, and the detail of step 8. Since the database accepted every row, no state file is
// written.
TEST_F(RegisterTest, EachRunRecordsItsTwelveStepsUnderItsOwnIdentity) {
    const Finished complete = Purge("2020");
    ASSERT_EQ(complete.status, 0) << complete.err;
    const std::vector<Row> first = RegisterRows();
    ExpectRunRows(first, complete.out, {}, "2020");
    EXPECT_GT(std::stol(first[0].at("FILAS")), 0);
    EXPECT_EQ(complete.err.find("No se pudo escribir el registro"), std::string::npos)
        << complete.err;

    // A database that refuses to delete documents: their step is undone and the headers
    // wait for it.
    Exec(
        "CREATE TRIGGER documentos_protegidos BEFORE DELETE ON V_MV_CPTEDOC "
        "BEGIN SELECT RAISE(ABORT, 'protegido'); END;");
    const Finished failed = Purge("2021");
    ASSERT_EQ(failed.status, 1) << failed.err;
    std::vector<Row> all = RegisterRows();
    ASSERT_EQ(all.size(), 24u);
    const std::vector<Row> second(all.begin() + 12, all.end());
    ExpectRunRows(second, failed.out, {{7, "revertido"}, {8, "omitido"}}, "2021");
    EXPECT_NE(second[0].at("EJECUCION"), first[0].at("EJECUCION"));
    EXPECT_EQ(second[7].at("DETALLE"), "esperaba el paso 7");
    EXPECT_EQ(second[0].at("DETALLE"), "");
    EXPECT_FALSE(std::filesystem::exists(RegisterFile()));
}

// Each blocker is an object that takes the register's name without being a table that accepts
// rows. The purge must still complete, print the notice once with the file's path, and write the
// twelve rows to that file.
TEST_F(RegisterTest, ARegisterTheDatabaseRefusesGoesToTheStateFileAndThePurgeCompletes) {
    struct Case {
        const char* name;
        std::string blocker;  // an object holding the register's name that is no table
    };
    const Case cases[] = {
        // Listed as the register: its rows cannot be inserted.
        {"vista", std::string("CREATE VIEW ") + kTable + " AS SELECT 1 AS X"},
        // Not listed: the table cannot be created.
        {"índice", std::string("CREATE INDEX ") + kTable + " ON MV_EJERCICIOS (PERIODO)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case after the first uses a newly generated database, because the previous one
        // still holds its blocker.
        if (&c != cases) {
            path = dir.File(std::string("otra_") + std::to_string(&c - cases) + ".db");
            demo::GeneratorOptions options;
            options.scale = 0.05;
            demo::GenerateDemoDatabase(path, options);
        }
        // The state folder is emptied, so the file holds only this run's twelve lines.
        std::filesystem::remove_all(state);
        Exec(c.blocker);

        const Finished f = Purge("2021");

        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_NE(f.err.find("El proceso finalizó con éxito!!!"), std::string::npos) << f.err;
        const std::string notice = "No se pudo escribir el registro de la depuración";
        const std::size_t at = f.err.find(notice);
        ASSERT_NE(at, std::string::npos) << f.err;
        EXPECT_EQ(f.err.find(notice, at + 1), std::string::npos) << f.err;
        EXPECT_NE(f.err.find(RegisterFile(), at), std::string::npos) << f.err;

        std::ifstream in(RegisterFile());
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const auto lines = Lines(text);
        ASSERT_EQ(lines.size(), 12u) << text;
        const std::map<int, long> reported = ReportedRows(f.out);
        std::set<std::string> ids;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::string> fields;
            std::istringstream line(lines[i]);
            // Each line is split on tabs and needs at least 13 fields. Field 0 is the run
            // identity, which must be the same on all twelve lines; field 9 must equal the printed
            // count of the step.
            for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
            ASSERT_GE(fields.size(), 13u) << lines[i];
            ids.insert(fields[0]);
            EXPECT_EQ(fields[1], "admin");
            EXPECT_EQ(fields[3], "ejercicio");
            EXPECT_EQ(fields[4], "2021");
            EXPECT_EQ(fields[5], "2021-12-31 00:00:00");
            EXPECT_EQ(fields[6], std::to_string(i + 1));
            EXPECT_EQ(fields[8], "completo");
            EXPECT_EQ(std::stol(fields[9]), reported.at(static_cast<int>(i) + 1));
        }
        EXPECT_EQ(ids.size(), 1u);
    }
    // With no register table, the history points at the file.
    const Finished history = Run({"--historial", Parameters()});
    EXPECT_EQ(history.status, 0) << history.err;
    EXPECT_NE(history.out.find("no tiene registro de depuraciones"), std::string::npos)
        << history.out;
    EXPECT_NE(history.out.find(RegisterFile()), std::string::npos) << history.out;
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Before any purge the history prints exactly one line, saying the register table is missing.
TEST_F(RegisterTest, HistoryShowsTheLastRunsNewestFirstAndChangesNothing) {
    Finished f = Run({"--historial", Parameters()});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.out, std::string("La base de datos no tiene registro de depuraciones (tabla ") +
                         kTable + ").\n");

    ASSERT_EQ(Purge("2020").status, 0);
    ASSERT_EQ(Purge("2021").status, 0);
    const std::vector<Row> rows = RegisterRows();
    ASSERT_EQ(rows.size(), 24u);
    const std::string older = rows[0].at("EJECUCION"), newer = rows[12].at("EJECUCION");
    const std::string bytes = Bytes(path);

    // The parameter string comes from standard input, and the file's bytes must stay unchanged, so
    // reading the history writes nothing.
    f = Run({"--historial", "-"}, Parameters() + "\n");

    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(Bytes(path), bytes);
    const std::size_t first = f.out.find("Ejecución " + newer);
    const std::size_t second = f.out.find("Ejecución " + older);
    ASSERT_NE(first, std::string::npos) << f.out;
    ASSERT_NE(second, std::string::npos) << f.out;
    // The newer run must come first; the text between the two headings is the newer run's section,
    // which must list all twelve steps as completed.
    EXPECT_LT(first, second);
    const std::string newest = f.out.substr(first, second - first);
    EXPECT_NE(newest.find("Usuario: admin"), std::string::npos) << newest;
    EXPECT_NE(newest.find("Modo: ejercicio 2021   Fecha de corte: 31/12/2021"), std::string::npos)
        << newest;
    int stepLines = 0;
    for (const std::string& line : Lines(newest)) {
        stepLines += line.find("completo") != std::string::npos;
    }
    EXPECT_EQ(stepLines, 12) << newest;
    EXPECT_NE(newest.find("MV_APLICACION"), std::string::npos);
    EXPECT_EQ(newest.find("no terminó"), std::string::npos) << newest;

    f = Run({"--historial", "--ultimas", "1", Parameters()});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_NE(f.out.find("Ejecución " + newer), std::string::npos) << f.out;
    EXPECT_EQ(f.out.find("Ejecución " + older), std::string::npos) << f.out;

    // A run that was cut short shows the steps it recorded.
    Exec(std::string("DELETE FROM ") + kTable + " WHERE EJECUCION = '" + newer + "' AND PASO > 5");
    f = Run({"--historial", "--ultimas=1", Parameters()});
    EXPECT_NE(f.out.find("Pasos registrados: 5 de 12 (la ejecución no terminó)."),
              std::string::npos)
        << f.out;
}

// Every case must end with status 2, its message on standard error and nothing on standard output.
// The cases cover: a missing parameter string, options that do not combine with --historial,
// --ultimas outside 1 to 1000 or not a number, empty standard input and an unreachable database.
TEST_F(RegisterTest, HistoryArgumentsAndConnectionFailuresEndWithStatusTwo) {
    const std::string params = Parameters();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--historial"}, "Falta la cadena de parámetros"},
        {{"--historial", "--batch", "--fiscal-year", "2021", params}, "no se combina"},
        {{"--historial", "--yes", params}, "no se combina"},
        {{"--historial", "--ultimas", "0", params}, "entre 1 y 1000"},
        {{"--historial", "--ultimas", "diez", params}, "entre 1 y 1000"},
        {{"--batch", "--fiscal-year", "2021", "--ultimas", "3", params},
         "--ultimas solo se usa con --historial"},
        {{"--historial", "-"}, "entrada estándar"},
        {{"--historial",
          "@Server=local;@DbName=" + dir.File("no/existe.db") + ";@Usuario=admin;@Password=;"},
         "Sin conexión"},
    };
    for (const Case& c : cases) {
        const Finished f = Run(c.args);
        EXPECT_EQ(f.status, 2) << c.message;
        EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
        EXPECT_TRUE(f.out.empty()) << f.out;
    }
    // Help must document --historial with --ultimas and name the register table.
    const Finished help = Run({"--help"});
    EXPECT_NE(help.out.find("--historial [--ultimas N]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("TA_REGISTRO_DEPURACIONES"), std::string::npos) << help.out;
}

}  // namespace
