// The check each step makes before COMMIT. A trigger in the test database changes what the
// step leaves behind while it runs (a row that appears after the cut-off, a row the selection
// still reaches, an opening balance that does not add up): the step must roll back, report
// "revertido (verificación)" with the figures that disagree, and leave the table as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "asientos_stock_fixture.h"
#include "purge/batched_tables.h"
#include "purge/depura_asientos.h"
#include "purge/depura_en_lotes.h"
#include "purge/depura_stock.h"
#include "purge/step_report.h"

namespace {

using purge::StepOutcome;
using purgetest::PurgeDatabase;

const purge::BatchedTable& Batched(const std::string& name) {
    for (const auto& t : purge::BatchedTables())
        if (name == t.table) return t;
    throw std::logic_error("no such table: " + name);
}

struct VerificationCase {
    const char* name;
    const char* table;  // the table the step purges
    std::string trigger;
    std::string detail;  // what the report must say
};

// Inserts once, on the first row the step deletes.
std::string Once(const std::string& event, const std::string& table, const std::string& body) {
    return "CREATE TABLE marca (x INT); CREATE TRIGGER prueba AFTER " + event + " ON " + table +
           " WHEN NOT EXISTS (SELECT 1 FROM marca) BEGIN INSERT INTO marca VALUES (1); " + body +
           " END;";
}

const VerificationCase kCases[] = {
    {"RowAppearsAfterTheCutOff", "V_MV_CPTEDOC",
     Once("DELETE", "V_MV_CPTEDOC",
          "INSERT INTO V_MV_CPTEDOC (TC, IDCOMPROBANTE) SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE "
          "WHERE FECHA > '2021-06-01' LIMIT 1;"),
     "filas que el paso debía conservar: "},
    // Every row deleted brings back one the selection reaches: the final statement leaves
    // rows behind.
    {"SelectionStillReachesRows", "V_MV_CPTE_OBSERV",
     "CREATE TRIGGER prueba AFTER DELETE ON V_MV_CPTE_OBSERV BEGIN INSERT INTO V_MV_CPTE_OBSERV "
     "(TC, IDCOMPROBANTE) VALUES (OLD.TC, OLD.IDCOMPROBANTE); END;",
     "la selección del paso aún alcanza "},
    {"EntryAppearsAfterTheCutOff", "MV_ASIENTOS",
     Once("DELETE", "MV_ASIENTOS",
          "INSERT INTO MV_ASIENTOS (Cuenta, Secuencia, Mes_operativo, \"NUMERO ASIENTO\", "
          "PERIODO, TIPO_REG, FECHA) VALUES ('PRUEBA', 1, 1, 1, 2030, 'N', "
          "'2030-01-01 00:00:00');"),
     "filas que el paso debía conservar: "},
    {"OpeningBalanceChanged", "V_MV_STOCK",
     Once("INSERT", "V_MV_STOCK",
          "UPDATE V_MV_STOCK SET CANTIDAD = CANTIDAD + 1 WHERE ID = NEW.ID;"),
     "saldo de artículo "},
    {"MovementAppearsAfterTheCutOff", "V_MV_STOCK",
     Once("DELETE", "V_MV_STOCK",
          "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, FECHA, IDARTICULO, CANTIDAD) VALUES "
          "('FC', 'X', '2030-01-01 00:00:00', 'A1', 1);"),
     "movimientos posteriores a la fecha de corte: "},
};

TEST(StepVerification, AStepThatDoesNotLeaveWhatItMustRollsBackWithTheFigures) {
    for (const VerificationCase& c : kCases) {
        SCOPED_TRACE(c.name);
        PurgeDatabase db;
        db.Exec(c.trigger);
        const std::string table = c.table;
        const auto rows = db.Query("SELECT * FROM " + table + " ORDER BY rowid");
        db.port.date = "31/12/2020";

        purge::StepReport report;
        if (table == "MV_ASIENTOS") {
            report = purge::DepuraAsientos("", db.port, db.Db());
        } else if (table == "V_MV_STOCK") {
            report = purge::DepuraStock("31/12/2020", db.port, db.Db());
        } else {
            report = purge::DepuraEnLotes(Batched(table), "31/12/2020", db.port, db.Db());
        }

        EXPECT_EQ(report.outcome, StepOutcome::VerificationFailed);
        EXPECT_EQ(purge::OutcomeDescription(report), "revertido (verificación)");
        EXPECT_NE(report.detail.find(c.detail), std::string::npos) << report.detail;
        EXPECT_EQ(report.rows, 0);
        EXPECT_EQ(db.Query("SELECT * FROM " + table + " ORDER BY rowid"), rows);
        EXPECT_TRUE(purgetest::FileIsFree(db.Path()));
    }
}

// Headers repeated with the same key reach their dependent rows twice through the join: the
// rows are still deleted once, counted once, and the check agrees.
TEST(StepVerification, ARowReachedThroughTwoHeadersCountsOnce) {
    PurgeDatabase db;
    db.Exec(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA) SELECT TC, IDCOMPROBANTE, "
        "FECHA, CUENTA FROM V_MV_CPTE WHERE FECHA <= '2020-12-31' AND IDCOMPROBANTE IN "
        "(SELECT IDCOMPROBANTE FROM V_MV_CPTEINSUMOS)");
    const long long reached = db.Count(
        "SELECT COUNT(*) FROM V_MV_CPTEINSUMOS d WHERE EXISTS (SELECT 1 FROM V_MV_CPTE h WHERE "
        "h.TC = d.TC AND h.IDCOMPROBANTE = d.IDCOMPROBANTE AND h.FECHA <= '2020-12-31 00:00:00')");
    ASSERT_GT(reached, 0);

    const purge::StepReport report =
        purge::DepuraEnLotes(Batched("V_MV_CPTEINSUMOS"), "31/12/2020", db.port, db.Db());

    EXPECT_EQ(report.outcome, StepOutcome::Committed) << report.detail;
    EXPECT_EQ(report.rows, reached);
}

}  // namespace
