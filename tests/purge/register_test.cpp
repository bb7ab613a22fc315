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

TEST(PurgeRegisterTest, ARowTheDatabaseRefusesAndTheRestGoToTheFileWithOneNotice) {
    struct Case {
        const char* name;
        std::string failingPrefix;
        int occurrence;
        long rowsInTable;  // rows written before the failure
    };
    const Case cases[] = {
        {"third insert", "INSERT INTO TA_REGISTRO_DEPURACIONES", 3, 2},
        // Step 1 commits first; the second commit is the register's first row.
        {"first commit", "COMMIT TRANSACTION", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtest::ScopedRegional dmy;
        auto boxes = std::make_shared<ui::ScriptedPrompter>();
        ui::ScopedPrompter scopedBoxes{boxes};
        runtest::DemoDatabase demo;
        testsupport::TempDir state;
        ScopedStateHome stateHome(state.Path().string());
        runtest::FaultyDatabase faulty(demo.Path(), c.failingPrefix, c.occurrence);
        runtest::RecordingPort port;
        port.fiscalYear = "2021";
        boxes->Answer(ui::kYes);
        boxes->Answer(ui::kOK);

        purge::RunResult result;
        {
            runtest::OpenDb db(faulty.ConnectionString());
            purge::PurgeRun run(port, db.Get());
            result = run.Run();
        }
        // No transaction was left open around the later steps: their work is in the file
        // once the connection has closed.
        EXPECT_EQ(runtest::QueryInt(demo.Path(),
                                    "SELECT COUNT(*) FROM C_MV_CPTE WHERE FECHA <= "
                                    "'2021-12-31 00:00:00'"),
                  0);

        ASSERT_EQ(result.steps.size(), 12u);
        for (const auto& s : result.steps) EXPECT_EQ(s.outcome, StepOutcome::Committed) << s.table;
        // The confirmation and the completion message, and no question about the register.
        ASSERT_EQ(boxes->Boxes().size(), 2u);
        const std::string& message = boxes->Boxes()[1].prompt;
        EXPECT_EQ(message.rfind(kCompleted + "\r\rNo se pudo escribir el registro", 0), 0u)
            << message;
        EXPECT_NE(message.find("Fallo provocado por la prueba"), std::string::npos) << message;
        const std::string file = purge::RegisterFile().string();
        EXPECT_EQ(file, (state.Path() / "depuraciones" / "registro.tsv").string());
        EXPECT_NE(message.find(file), std::string::npos) << message;

        EXPECT_EQ(runtest::QueryInt(demo.Path(), "SELECT COUNT(*) FROM TA_REGISTRO_DEPURACIONES"),
                  c.rowsInTable);
        // The file takes over at the refused row: one line per remaining step, in order.
        const std::vector<std::string> lines = FileLines(file);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(12 - c.rowsInTable));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::string> fields;
            std::istringstream line(lines[i]);
            for (std::string f; std::getline(line, f, '\t');) fields.push_back(f);
            ASSERT_GE(fields.size(), 13u) << lines[i];
            EXPECT_EQ(fields[6], std::to_string(c.rowsInTable + 1 + static_cast<long>(i)));
            EXPECT_EQ(fields[8], "completo");
        }
    }
}

}  // namespace
