// Batch mode, end to end: the program run as a separate process on generated databases,
// with its exit statuses, its messages on standard error and its result table.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo/generator.h"
#include "demo/sqlite_handle.h"
#include "program_runner.h"
#include "support/temp_dir.h"

namespace {

const std::vector<std::string> kBatchedTables = {
    "MV_APLICACION", "V_MV_CPTEINSUMOS", "V_MV_CPTE_OBSERV", "V_MV_CPTETAREAS", "V_MV_CPTEDOC",
    "V_MV_CPTE",     "C_MV_CPTEINSUMOS", "C_MV_CPTE_OBSERV", "C_MV_CPTETAREAS", "C_MV_CPTE"};

using apptest::Finished;
using apptest::Lines;
using apptest::RunOptions;
using apptest::RunProgram;

// Every test gets a freshly generated database from the GeneratedDatabaseTest constructor, so
// changes made with Exec in one test never reach another.
class BatchModeTest : public apptest::GeneratedDatabaseTest {
  protected:
    // Runs the purge and checks that the database did not change.
    Finished RunRefused(const std::vector<std::string>& args) {
        // The row counts of every table are taken before the run, so a refused run that still
        // wrote anything shows up as a changed count.
        const auto before = demo::CountRows(path);
        Finished f = RunProgram(args);
        EXPECT_EQ(demo::CountRows(path), before);
        return f;
    }
};

// Help goes to standard output with status 0; the test looks for the batch usage line exactly as
// printed, including its line break and indentation.
TEST(BatchModeHelpTest, ExplainsTheModesInSpanish) {
    const Finished f = RunProgram({"--help"});
    EXPECT_EQ(f.status, 0);
    EXPECT_NE(f.out.find("--batch (--fiscal-year CÓDIGO | --date FECHA) [--yes] [--trace "
                         "ARCHIVO]\n      (<cadena de parámetros> | -)"),
              std::string::npos)
        << f.out;
    EXPECT_NE(f.out.find("Estado de salida"), std::string::npos);
}

// Each case is a bad command line. It must end with status 2, print its message and the usage
// ("Uso:") on standard error, and print nothing on standard output.
TEST(BatchModeArgumentsTest, BadArgumentsEndWithStatusTwo) {
    const std::string params = "@Server=local;@DbName=x.db;@Usuario=admin;@Password=;";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The cases cover: neither or both cut-off options, an unknown option, a missing parameter
    // string, an option without its value, stray short options and words, and the parameter string
    // given twice, where "-" (standard input) counts as one of the two.
    const Case cases[] = {
        {{"--batch", "--yes", params}, "Indique --fiscal-year CÓDIGO o --date FECHA"},
        {{"--batch", "--fiscal-year", "2021", "--date", "31/12/2020", params},
         "Indique --fiscal-year CÓDIGO o --date FECHA"},
        {{"--batch", "--fiscal-year", "2021", "--frobnicate", params},
         "Opción desconocida: --frobnicate."},
        {{"--batch", "--date=31/12/2020"}, "Falta la cadena de parámetros"},
        {{"--batch", params, "--fiscal-year"}, "Falta el valor de --fiscal-year."},
        // Whatever is not understood is refused, so a mistyped option never purges.
        {{"--batch", "--fiscal-year", "2021", "--yes", "-n", params}, "Opción desconocida: -n."},
        {{"--batch", "--fiscal-year", "2021", "--yes", "-x", params}, "Opción desconocida: -x."},
        {{"--batch", "--fiscal-year", "2021", "--yes", params, "dry-run"},
         "Argumento desconocido: dry-run."},
        {{"--batch", "--fiscal-year", "2021", "--yes", params, params},
         "La cadena de parámetros se indicó más de una vez."},
        {{"--batch", "--fiscal-year", "2021", "--yes", "-", params},
         "La cadena de parámetros se indicó más de una vez."},
    };
    for (const Case& c : cases) {
        const Finished f = RunProgram(c.args);
        EXPECT_EQ(f.status, 2) << c.message;
        EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
        EXPECT_NE(f.err.find("Uso:"), std::string::npos) << f.err;
        // Refused before connecting.
        EXPECT_EQ(f.err.find("Intentarlo"), std::string::npos) << f.err;
        EXPECT_TRUE(f.out.empty());
    }
    // A preview asked for without --batch would otherwise open the window that purges.
    const Finished window = RunProgram({"--preview", params});
    EXPECT_EQ(window.status, 2);
    EXPECT_NE(window.err.find("--preview solo se usa con --batch."), std::string::npos)
        << window.err;
}

// With display false, RunProgram removes QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY. The
// single-dash "-batch" is expected to fall back to the window mode, so the program must report
// that there is no screen and point at --batch.
TEST(BatchModeDisplayTest, WithoutADisplayTheWindowIsNotAttempted) {
    RunOptions noDisplay;
    noDisplay.display = false;
    const Finished f = RunProgram({"-batch"}, noDisplay);
    EXPECT_EQ(f.status, 2);
    EXPECT_NE(f.err.find("No hay pantalla"), std::string::npos) << f.err;
    EXPECT_NE(f.err.find("--batch"), std::string::npos) << f.err;
}

// The parameter string lacks @Server, so the message must name the missing server and show the
// form of that key.
TEST_F(BatchModeTest, WithoutAServerOrADatabaseItEndsWithStatusTwo) {
    Finished f = RunProgram({"--batch", "--date", "31/12/2020", "--yes",
                             "@DbName=" + path + ";@Usuario=admin;@Password=;"});
    EXPECT_EQ(f.status, 2);
    EXPECT_NE(f.err.find("falta el servidor"), std::string::npos) << f.err;
    EXPECT_NE(f.err.find("@Server=<servidor>"), std::string::npos) << f.err;

    // A connection error offers a retry: it is declined, so nothing loops.
    f = RunProgram(
        {"--batch", "--date", "31/12/2020", "--yes",
         "@Server=local;@DbName=" + dir.File("falta/nada.db") + ";@Usuario=admin;@Password=;"});
    // The database lies in a folder that does not exist. Standard input is already closed, so the
    // retry question gets no yes and the run ends with status 2.
    EXPECT_EQ(f.status, 2);
    EXPECT_NE(f.err.find("Desea Intentarlo Nuevamente"), std::string::npos) << f.err;
}

// RunRefused also checks that no table's row count changed. In the generated database 2022 is not
// a closed year; --date is refused while closed years exist; and without --yes the confirmation
// has no terminal to ask.
TEST_F(BatchModeTest, InputRefusedOrNotConfirmedChangesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--batch", "--fiscal-year", "2022", "--yes", Parameters()},
         "[Aviso al operador] ERROR\nEl Ejercicio a depurar debe estar cerrado"},
        // The window offers only the fiscal years while there are closed ones.
        {{"--batch", "--date", "31/12/2020", "--yes", Parameters()}, "--fiscal-year CÓDIGO"},
        // No --yes and no terminal: the confirmation is answered No.
        {{"--batch", "--fiscal-year", "2021", Parameters()}, "Depuración Cancelada!!!"},
    };
    for (const Case& c : cases) {
        const Finished f = RunRefused(c.args);
        EXPECT_EQ(f.status, 2) << c.message;
        EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
        EXPECT_TRUE(f.out.empty()) << f.out;
    }
}

// Rows up to 31/12/2021 are counted before the run, so each table's expected loss is known.
TEST_F(BatchModeTest, PurgesAClosedYearAndPrintsTheTable) {
    const auto toRemove = demo::CountRowsOnOrBefore(path, "2021-12-31");
    const auto before = demo::CountRows(path);

    const Finished f = RunProgram({"--batch", "--fiscal-year", "2021", "--yes", Parameters()});

    EXPECT_EQ(f.status, 0) << f.err << f.out;
    const auto lines = Lines(f.out);
    // Thirteen lines: the header line starting with "Paso", then one line per step for the twelve
    // steps.
    ASSERT_EQ(lines.size(), 13u) << f.out;
    EXPECT_EQ(lines[0].rfind("Paso", 0), 0u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find("completo"), std::string::npos) << lines[i];
    }
    std::istringstream first(lines[1]);
    std::string step, table, outcome;
    long rows = 0;
    // The first step line is read as step number, table, outcome and row count. Step 1 must be
    // MV_APLICACION, reporting exactly the rows it had up to the cut-off.
    first >> step >> table >> outcome >> rows;
    EXPECT_EQ(table, "MV_APLICACION");
    EXPECT_EQ(rows, toRemove.at("MV_APLICACION"));

    const auto after = demo::CountRows(path);
    const auto left = demo::CountRowsOnOrBefore(path, "2021-12-31");
    // Nothing is left up to the cut-off, and each table lost exactly its counted rows, so rows
    // after the cut-off were not touched.
    for (const std::string& t : kBatchedTables) {
        EXPECT_EQ(left.at(t), 0) << t;
        EXPECT_EQ(after.at(t), before.at(t) - toRemove.at(t)) << t;
    }
    EXPECT_NE(f.err.find("El proceso finalizó con éxito!!!"), std::string::npos) << f.err;
    EXPECT_NE(f.err.find("paso 12 de 12, 100%"), std::string::npos) << f.err;
}

// The trigger aborts every delete on V_MV_CPTEDOC, so step 7 (the documents) must fail and be
// reverted, step 8 (the headers in V_MV_CPTE) must be skipped, and the run ends with status 1.
TEST_F(BatchModeTest, AStepThatFailsIsUndoneAndTheStatusIsOne) {
    // A database that refuses to delete documents.
    Exec(
        "CREATE TRIGGER documentos_protegidos BEFORE DELETE ON V_MV_CPTEDOC "
        "BEGIN SELECT RAISE(ABORT, 'protegido'); END;");
    const auto before = demo::CountRows(path);

    const Finished f = RunProgram({"--batch", "--fiscal-year", "2021", "--yes", Parameters()});

    EXPECT_EQ(f.status, 1) << f.err;
    const auto lines = Lines(f.out);
    ASSERT_EQ(lines.size(), 13u) << f.out;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The headers wait for their documents.
        const bool documents = lines[i].find("V_MV_CPTEDOC") != std::string::npos;
        // The trailing space tells the V_MV_CPTE line apart from the V_MV_CPTEDOC and
        // V_MV_CPTEINSUMOS lines, whose names begin with the same letters.
        const bool headers = lines[i].find("V_MV_CPTE ") != std::string::npos;
        const char* expected = documents ? "revertido" : headers ? "omitido (paso 7)" : "completo";
        EXPECT_NE(lines[i].find(expected), std::string::npos) << lines[i];
    }
    // Both tables keep their counts: step 7's deletions were undone and step 8 never ran.
    EXPECT_EQ(demo::CountRows(path).at("V_MV_CPTEDOC"), before.at("V_MV_CPTEDOC"));
    EXPECT_EQ(demo::CountRows(path).at("V_MV_CPTE"), before.at("V_MV_CPTE"));
    EXPECT_NE(f.err.find("No se completaron los pasos: 7 (V_MV_CPTEDOC), 8 (V_MV_CPTE, omitido: "
                         "esperaba el paso 7)."),
              std::string::npos)
        << f.err;
}

// The password Clave7731 must not appear anywhere in the trace. There must be at least twelve
// transaction starts, each matched by a commit, and at least one DELETE reported with its affected
// rows.
TEST_F(BatchModeTest, TraceLogsStatementsAndTransactionsWithoutThePassword) {
    const std::string log = dir.File("traza.log");
    const std::string parameters =
        "@Server=local;@DbName=" + path + ";@Usuario=admin;@Password=Clave7731;";

    const Finished f =
        RunProgram({"--batch", "--fiscal-year", "2021", "--yes", "--trace", log, parameters});

    EXPECT_EQ(f.status, 0) << f.err;
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Clave7731"), std::string::npos);
    int begins = 0, commits = 0, deletes = 0;
    for (const std::string& line : Lines(text)) {
        // Each comparison adds 1 when the line matches and 0 when it does not.
        begins += line.find("\tBEGIN TRANSACTION") != std::string::npos;
        commits += line.find("\tCOMMIT TRANSACTION") != std::string::npos;
        deletes += line.find("filas afectadas: ") != std::string::npos &&
                   line.find("DELETE") != std::string::npos;
    }
    EXPECT_GE(begins, 12) << text.substr(0, 2000);
    EXPECT_EQ(commits, begins);
    EXPECT_GT(deletes, 0);

    // A trace file in a folder that does not exist must stop the run with status 2 before any
    // change; RunRefused checks the row counts.
    const Finished unwritable = RunRefused({"--batch", "--fiscal-year", "2021", "--yes", "--trace",
                                            dir.File("no/existe.log"), Parameters()});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.err.find("No se puede abrir el archivo de traza"), std::string::npos)
        << unwritable.err;
    // The window refuses it the same way, before it is shown.
    const Finished window = RunRefused({"--trace", dir.File("no/existe.log"), Parameters()});
    EXPECT_EQ(window.status, 2);
    EXPECT_NE(window.err.find("No se puede abrir el archivo de traza"), std::string::npos)
        << window.err;
}

// The file is read as 4096-byte pages, and the second-to-last one is overwritten with 0xFF bytes.
// For a 40960-byte file, pages is 10, so bytes 32768 to 36863 are replaced.
TEST_F(BatchModeTest, ADamagedFileIsRefusedBeforeAnyStep) {
    // A page near the end of the file, away from the schema the start-up reads.
    const auto pages = static_cast<std::streamoff>(std::filesystem::file_size(path) / 4096);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((pages - 2) * 4096);
        const std::string junk(4096, '\xFF');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const auto contents = [this] {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // A byte-for-byte copy of the damaged file, so any write by the program, not only a changed
    // row count, fails the comparison below.
    const std::string bytes = contents();

    const Finished f = RunProgram({"--batch", "--fiscal-year", "2021", "--yes", Parameters()});

    EXPECT_EQ(f.status, 2) << f.err;
    EXPECT_NE(f.err.find("está dañada y no se depurará nada"), std::string::npos) << f.err;
    EXPECT_TRUE(f.out.empty()) << f.out;
    EXPECT_TRUE(contents() == bytes);

    // The preview refuses it as well: its counts would mean nothing.
    const Finished preview =
        RunProgram({"--batch", "--preview", "--fiscal-year", "2021", Parameters()});
    EXPECT_EQ(preview.status, 2) << preview.err;
    EXPECT_NE(preview.err.find("está dañada"), std::string::npos) << preview.err;
    EXPECT_TRUE(preview.out.empty()) << preview.out;
}

TEST_F(BatchModeTest, PurgesUpToADateWhenNoYearIsClosed) {
    // Reopening every fiscal year is what lets --date be accepted, as the refused case of
    // InputRefusedOrNotConfirmedChangesNothing shows.
    Exec("UPDATE MV_EJERCICIOS SET CIERRE = 0, CERRADO = 0");

    // A cut-off after today would purge the current business.
    Finished f = RunRefused({"--batch", "--date", "01/01/2999", "--yes", Parameters()});
    EXPECT_EQ(f.status, 2);
    EXPECT_NE(f.err.find("no puede ser posterior a la fecha de hoy"), std::string::npos) << f.err;

    const auto toRemove = demo::CountRowsOnOrBefore(path, "2020-06-30");
    // Each batched table must have had rows up to 30/06/2020, so the check that none are left is
    // not met trivially.
    f = RunProgram({"--batch", "--date", "30/06/2020", "--yes", Parameters()});
    EXPECT_EQ(f.status, 0) << f.err << f.out;
    const auto left = demo::CountRowsOnOrBefore(path, "2020-06-30");
    for (const std::string& t : kBatchedTables) {
        EXPECT_GT(toRemove.at(t), 0) << t;
        EXPECT_EQ(left.at(t), 0) << t;
    }
}

// The argument "-" makes the program read the parameter string from standard input; here it is fed
// with a trailing newline.
TEST_F(BatchModeTest, TheParameterStringCanComeFromStandardInput) {
    RunOptions piped;
    piped.input = Parameters() + "\n";
    const Finished f = RunProgram({"--batch", "--fiscal-year", "2021", "--yes", "-"}, piped);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_NE(f.err.find("El proceso finalizó con éxito!!!"), std::string::npos) << f.err;

    // No input is written, so standard input ends at once and the run must stop with status 2
    // naming standard input.
    const Finished empty = RunRefused({"--batch", "--fiscal-year", "2021", "--yes", "-"});
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("entrada estándar"), std::string::npos) << empty.err;
}

TEST_F(BatchModeTest, WaitingForAnotherConnectionShowsOnTheProgressLine) {
    // A second connection takes the write lock with BEGIN IMMEDIATE and holds it while the program
    // starts.
    auto other = demo::detail::OpenDatabase(path, SQLITE_OPEN_READWRITE);
    demo::detail::Exec(other.get(), "BEGIN IMMEDIATE");
    RunOptions held;
    held.during = [&](QProcess& p) {
        // The program waits for the lock (its timeout is minutes) until it is released.
        EXPECT_FALSE(p.waitForFinished(2500));
        demo::detail::Exec(other.get(), "COMMIT");
    };
    const Finished f =
        RunProgram({"--batch", "--fiscal-year", "2021", "--yes", Parameters()}, held);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_NE(f.err.find("Esperando a que otra conexión libere la base de datos..."),
              std::string::npos)
        << f.err;
}

// An SQLite file holding only a table named "notas" must be refused with status 2, and its size
// must not change.
TEST_F(BatchModeTest, AFileThatIsNotASuiteDatabaseIsRefusedAndLeftAsItWas) {
    const std::string foreign = dir.File("otra.db");
    {
        auto db = demo::detail::OpenDatabase(foreign, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        demo::detail::Exec(db.get(), "CREATE TABLE notas (texto TEXT)");
    }
    const auto size = std::filesystem::file_size(foreign);
    const Finished f =
        RunProgram({"--batch", "--date", "31/12/2020", "--yes",
                    "@Server=local;@DbName=" + foreign + ";@Usuario=admin;@Password=;"});
    EXPECT_EQ(f.status, 2);
    EXPECT_NE(f.err.find("no es una base de datos del sistema"), std::string::npos) << f.err;
    EXPECT_EQ(std::filesystem::file_size(foreign), size);
    EXPECT_TRUE(f.out.empty());
}

}  // namespace

namespace {

// Keys of dependent rows that differ from their header's only in letter case (Ñ/ñ, Á/á
// included) and trailing blanks are the same keys: the purge takes every dependent row of
// a purged header, and only those.
TEST_F(BatchModeTest, KeysDifferingInCaseOrTrailingBlanksAreTheSameKeys) {
    // Case and trailing blanks are changed on a third of the dependent rows. Headers keyed with
    // Ñ/Á/É are added: one dated 2020, before the cut-off, and one dated 2024, after it. Three
    // dependent rows match those headers only when case and blanks are ignored. Two 2020 ledger
    // entries of accounts Ñandú and C9 get application rows that differ from them in case and
    // padding.
    Exec(R"sql(
UPDATE V_MV_CPTEINSUMOS SET TC = lower(TC) || '  ' WHERE ID % 3 = 0;
UPDATE V_MV_CPTEINSUMOS SET IDCOMPROBANTE = IDCOMPROBANTE || ' ' WHERE ID % 3 = 1;
UPDATE C_MV_CPTE_OBSERV SET CUENTA = lower(CUENTA) || ' ' WHERE ID % 2 = 0;
UPDATE MV_APLICACION SET CUENTA = lower(CUENTA), NUMERO = NUMERO || '  ' WHERE ID % 2 = 0;
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA) VALUES
  ('ÑC', 'Á0000001', '2020-05-05 00:00:00', 'X'), ('ÑC', 'É0000002', '2024-01-01 00:00:00', 'X');
INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA) VALUES
  ('ñc', 'á0000001  ', 1), ('ñC', 'Á0000001', 2), ('ñc', 'é0000002', 1);
INSERT INTO MV_ASIENTOS (Cuenta, Secuencia, Mes_operativo, "NUMERO ASIENTO", PERIODO, TIPO_REG,
  FECHA, TC, SUCURSAL, NUMERO, Letra, Importe) VALUES
  ('Ñandú', 1, 1, 999999, 2020, 'N', '2020-03-03 00:00:00', 'FC', '0001', 'Z0000001', 'A', 10),
  ('C9', 1, 1, 999998, 2020, 'N', '2020-03-03 00:00:00', 'FC', '0001', 'Z0000002', 'A', 10);
INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, Letra, Importe) VALUES
  ('ÑANDÚ', 'fc', '0001', 'z0000001', 'a', 10), ('C9  ', 'FC', '0001 ', 'Z0000002', 'A', 10);
)sql");
    // Counted on the file itself, whose text columns compare in the suite's order.
    const auto toRemove = demo::CountRowsOnOrBefore(path, "2021-12-31");
    const auto before = demo::CountRows(path);

    const Finished f = RunProgram({"--batch", "--fiscal-year", "2021", "--yes", Parameters()});

    EXPECT_EQ(f.status, 0) << f.err << f.out;
    const auto after = demo::CountRows(path);
    const auto left = demo::CountRowsOnOrBefore(path, "2021-12-31");
    for (const std::string& t : kBatchedTables) {
        EXPECT_EQ(left.at(t), 0) << t;
        EXPECT_EQ(after.at(t), before.at(t) - toRemove.at(t)) << t;
    }
    // A count of 1 means only the dependent row of the 2024 header ('ñc', 'é0000002') remains. It
    // matches the query's 'ÑC' and 'É0000002' only through the file's column comparison; the two
    // rows of the 2020 header were purged.
    auto db = demo::detail::OpenDatabase(path, SQLITE_OPEN_READONLY);
    EXPECT_EQ(demo::detail::QueryInt(db.get(),
                                     "SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'ÑC' "
                                     "AND IDCOMPROBANTE IN ('Á0000001', 'É0000002')"),
              1);
    // The application rows of the two 2020 entries must be gone, even though their account, letter
    // and number differ in case or blanks.
    EXPECT_EQ(demo::detail::QueryInt(db.get(),
                                     "SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA IN "
                                     "('Ñandú', 'C9')"),
              0);
}

}  // namespace

namespace {

// The preview's table: step -> rows it would delete plus balances it would write.
std::map<int, long> PreviewRows(const std::string& out) {
    // Lines that do not begin with a step number and three more fields, such as the heading and
    // the "Total" line, fail the extraction and are skipped. Each step maps to its rows deleted
    // plus balances written, which is the figure the purge reports for that step.
    std::map<int, long> rows;
    for (const std::string& line : Lines(out)) {
        std::istringstream fields(line);
        int step = 0;
        std::string table;
        long deleted = 0, written = 0;
        if (fields >> step >> table >> deleted >> written) rows[step] = deleted + written;
    }
    return rows;
}

// The purge's table: step -> rows it reports.
std::map<int, long> PurgedRows(const std::string& out) {
    // The header line fails the integer read and is skipped. A line whose outcome has more than
    // one word, such as "omitido (paso 7)", fails too, so only single-word outcomes are counted.
    std::map<int, long> rows;
    for (const std::string& line : Lines(out)) {
        std::istringstream fields(line);
        int step = 0;
        std::string table, outcome;
        long count = 0;
        if (fields >> step >> table >> outcome >> count) rows[step] = count;
    }
    return rows;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The preview counts what a purge of a copy then deletes, step by step, and leaves the file's
// bytes as they were: its connection sends queries only.
TEST_F(BatchModeTest, PreviewCountsWhatAPurgeOfACopyDeletesAndChangesNothing) {
    struct Mode {
        std::vector<std::string> cutOff;
        std::string setup;
        std::string heading;
    };
    // Two cut-off modes run in turn on the same fixture database. The second mode's setup reopens
    // the years after the first mode has run, which is possible because the preview leaves the
    // file unchanged and the purge only touches the copy.
    const Mode modes[] = {
        {{"--fiscal-year", "2021"}, "", "Fecha de corte: 31/12/2021 (ejercicio 2021)"},
        {{"--date", "30/06/2020"},
         "UPDATE MV_EJERCICIOS SET CIERRE = 0, CERRADO = 0",
         "Fecha de corte: 30/06/2020 (depuración hasta una fecha)"},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.heading);
        if (!m.setup.empty()) Exec(m.setup);
        // Moves any write-ahead log into the main file, so copying the main file alone carries all
        // the data and its bytes can be compared.
        Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const std::string copy = dir.File("copia.db");
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        const std::string bytes = FileBytes(path);
        const std::string log = dir.File("vista.log");
        // Removes the previous mode's trace, so only this preview's lines are checked.
        std::filesystem::remove(log);

        std::vector<std::string> args = {"--batch", "--preview", "--trace", log};
        args.insert(args.end(), m.cutOff.begin(), m.cutOff.end());
        args.push_back(Parameters());
        const Finished preview = RunProgram(args);

        EXPECT_EQ(preview.status, 0) << preview.err;
        EXPECT_NE(preview.out.find(m.heading), std::string::npos) << preview.out;
        EXPECT_NE(preview.out.find("Total"), std::string::npos) << preview.out;
        EXPECT_TRUE(FileBytes(path) == bytes);
        // Nothing was even attempted: no statement was refused and none writes.
        for (const std::string& line : Lines(FileBytes(log))) {
            EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
            const std::string upper = QString::fromStdString(line).toUpper().toStdString();
            for (const char* verb : {"\tDELETE", "\tINSERT", "\tUPDATE", " DELETE ", " INSERT ",
                                     "\tEXECUTE DELETE", "\tEXECUTE INSERT"}) {
                EXPECT_EQ(upper.find(verb), std::string::npos) << line;
            }
        }

        // The copy is purged with the same cut-off, and its twelve per-step counts must equal the
        // preview's. A positive total shows the comparison was not between empty tables.
        std::vector<std::string> purgeArgs = {"--batch", "--yes"};
        purgeArgs.insert(purgeArgs.end(), m.cutOff.begin(), m.cutOff.end());
        purgeArgs.push_back("@Server=local;@DbName=" + copy + ";@Usuario=admin;@Password=;");
        const Finished purged = RunProgram(purgeArgs);
        EXPECT_EQ(purged.status, 0) << purged.err;

        const auto expected = PurgedRows(purged.out);
        ASSERT_EQ(expected.size(), 12u) << purged.out;
        EXPECT_EQ(PreviewRows(preview.out), expected) << preview.out << purged.out;
        long total = 0;
        for (const auto& [step, rows] : expected) total += rows;
        EXPECT_GT(total, 0);
    }
}

// The operating system refuses every write to the file and its folder: the preview needs
// none.
TEST_F(BatchModeTest, PreviewRunsOnAReadOnlyFile) {
    // The log is moved into the main file first. Then the file is made readable only and its
    // folder readable and searchable only by the owner, so no journal or log file can be created
    // beside it.
    Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path).parent_path();
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string bytes = FileBytes(path);

    const Finished f = RunProgram({"--batch", "--preview", "--fiscal-year", "2021", Parameters()});

    // Permissions are restored before any check, so the temporary folder can still be cleaned up
    // when an expectation fails.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(PreviewRows(f.out).size(), 12u) << f.out;
    EXPECT_TRUE(FileBytes(path) == bytes);
}

// A step whose check before COMMIT fails is rolled back and named with its figures; the
// headers wait for it.
TEST_F(BatchModeTest, AStepWhoseCheckFailsIsRolledBackWithItsFigures) {
    // After the first row deleted from V_MV_CPTEDOC, the trigger inserts one document with no
    // header; the marca row keeps it from firing again. The step's check before commit must catch
    // the extra row, roll the step back and report its figures, and step 8 must be skipped.
    Exec(
        "CREATE TABLE marca (x INT); CREATE TRIGGER documento_extra AFTER DELETE ON V_MV_CPTEDOC "
        "WHEN NOT EXISTS (SELECT 1 FROM marca) BEGIN INSERT INTO marca VALUES (1); "
        "INSERT INTO V_MV_CPTEDOC (TC, IDCOMPROBANTE) VALUES ('FC', 'SIN CABECERA'); END;");
    const auto before = demo::CountRows(path);

    const Finished f = RunProgram({"--batch", "--fiscal-year", "2021", "--yes", Parameters()});

    EXPECT_EQ(f.status, 1) << f.err;
    bool named = false;
    // Only the last line mentioning V_MV_CPTEDOC decides whether the table's outcome is reported
    // as reverted by the check.
    for (const std::string& line : Lines(f.out)) {
        if (line.find("V_MV_CPTEDOC") != std::string::npos) {
            named = line.find("revertido (verificación)") != std::string::npos;
        }
    }
    EXPECT_TRUE(named) << f.out;
    EXPECT_NE(f.err.find("7 (V_MV_CPTEDOC, revertido (verificación): filas que el paso debía "
                         "conservar: "),
              std::string::npos)
        << f.err;
    EXPECT_NE(f.err.find("8 (V_MV_CPTE, omitido: esperaba el paso 7)"), std::string::npos) << f.err;
    EXPECT_EQ(demo::CountRows(path).at("V_MV_CPTEDOC"), before.at("V_MV_CPTEDOC"));
}

}  // namespace
