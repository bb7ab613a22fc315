// The purge register inside a run: a row the database refuses, and every row after it, goes
// to the state file; the operator hears of it once, in the completion message, and nothing
// else about the run changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/ports.h"
#include "platform/ui/scripted_prompter.h"
#include "purge/purge_register.h"
#include "purge/purge_run.h"
#include "run_support.h"

namespace {

using purge::StepOutcome;

const std::string kCompleted =
    "El proceso finalizó con éxito!!!        \r"
    "Luego del proceso de depuración es recomendable realizar una compactación de la base de "
    "datos.";

// XDG_STATE_HOME pointing at a folder of the test's own.
class ScopedStateHome {
  public:
    explicit ScopedStateHome(const std::string& folder) {
        if (const char* v = std::getenv("XDG_STATE_HOME")) previous_ = v;
        setenv("XDG_STATE_HOME", folder.c_str(), 1);
    }
    ~ScopedStateHome() {
        if (previous_) {
            setenv("XDG_STATE_HOME", previous_->c_str(), 1);
        } else {
            unsetenv("XDG_STATE_HOME");
        }
    }
    ScopedStateHome(const ScopedStateHome&) = delete;
    ScopedStateHome& operator=(const ScopedStateHome&) = delete;

  private:
    std::optional<std::string> previous_;
};

std::vector<std::string> FileLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A purge of fiscal year 2021 on a demo database whose connection fails one chosen
// statement, with the state folder where the test says.
class PurgeRegisterTest : public ::testing::Test {
  protected:
    purge::RunResult Run(const std::string& failingPrefix, int occurrence,
                         const std::string& stateHome) {
        ScopedStateHome home(stateHome);
        runtest::FaultyDatabase faulty(demo.Path(), failingPrefix, occurrence);
        runtest::RecordingPort port;
        port.fiscalYear = "2021";
        boxes->Answer(ui::kYes);
        boxes->Answer(ui::kOK);
        runtest::OpenDb db(faulty.ConnectionString());
        purge::PurgeRun run(port, db.Get());
        return run.Run();
    }
    // The run went as it would have without the register: every step committed (and no
    // transaction was left open around the later steps, or their work would be lost when
    // the connection closed), and the operator saw the confirmation and the completion
    // message only. Returns the completion message.
    std::string ExpectPurgeUnaffected(const purge::RunResult& result) {
        EXPECT_EQ(runtest::QueryInt(demo.Path(),
                                    "SELECT COUNT(*) FROM C_MV_CPTE WHERE FECHA <= "
                                    "'2021-12-31 00:00:00'"),
                  0);
        EXPECT_EQ(result.steps.size(), 12u);
        for (const auto& s : result.steps) EXPECT_EQ(s.outcome, StepOutcome::Committed) << s.table;
        EXPECT_EQ(boxes->Boxes().size(), 2u);
        if (boxes->Boxes().size() < 2) return {};
        const std::string& message = boxes->Boxes()[1].prompt;
        EXPECT_EQ(message.rfind(kCompleted + "\r\rNo se pudo escribir el registro", 0), 0u)
            << message;
        EXPECT_NE(message.find("Fallo provocado por la prueba"), std::string::npos) << message;
        return message;
    }

    runtest::ScopedRegional dmy;
    std::shared_ptr<ui::ScriptedPrompter> boxes = std::make_shared<ui::ScriptedPrompter>();
    ui::ScopedPrompter scopedBoxes{boxes};
    runtest::DemoDatabase demo;
    testsupport::TempDir state;
};

struct RefusedRow {
    const char* name;
    std::string failingPrefix;
    int occurrence;
    long rowsInTable;  // rows written before the failure
};

class PurgeRegisterFileTest : public PurgeRegisterTest,
                              public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(PurgeRegisterFileTest, ARowTheDatabaseRefusesAndTheRestGoToTheFileWithOneNotice) {
    const RefusedRow& c = GetParam();

    const std::string message =
        ExpectPurgeUnaffected(Run(c.failingPrefix, c.occurrence, state.Path().string()));

    const std::string file = (state.Path() / "depuraciones" / "registro.tsv").string();
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_EQ(runtest::QueryInt(demo.Path(), "SELECT COUNT(*) FROM TA_REGISTRO_DEPURACIONES"),
              c.rowsInTable);
    // The file takes over at the refused row: one line per remaining step, in order.
    const std::vector<std::string> lines = FileLines(file);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(12 - c.rowsInTable));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        std::istringstream line(lines[i]);
        for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
        ASSERT_GE(fields.size(), 13u) << lines[i];
        EXPECT_EQ(fields[6], std::to_string(c.rowsInTable + 1 + static_cast<long>(i)));
        EXPECT_EQ(fields[8], "completo");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PurgeRegisterFileTest,
    ::testing::Values(RefusedRow{"ThirdInsert", "INSERT INTO TA_REGISTRO_DEPURACIONES", 3, 2},
                      // Step 1 commits first; the second commit is the register's first row.
                      RefusedRow{"FirstCommit", "COMMIT TRANSACTION", 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurgeRegisterTest, WithNeitherTheTableNorTheFileWritableThePurgeStillCompletes) {
    // The state folder's place is taken by a plain file.
    const std::string blocked = state.File("no_es_carpeta");
    std::ofstream(blocked) << "x";

    const std::string message =
        ExpectPurgeUnaffected(Run("INSERT INTO TA_REGISTRO_DEPURACIONES", 1, blocked));

    EXPECT_NE(message.find("Tampoco se pudo escribir en ese archivo"), std::string::npos)
        << message;
}

}  // namespace
