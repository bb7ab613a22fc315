/*
 * Starts the built program as a child process with a fixed environment and collects its exit
 * status and both outputs. It also splits captured text into lines and provides a test fixture
 * that generates a small demo database in the test's temporary folder.
 */
#include "program_runner.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <filesystem>
#include <sstream>

#include "demo/generator.h"
#include "demo/sqlite_handle.h"

namespace apptest {

// DEPURACIONES_BINARY_DIR is a macro set when the tests are compiled, so the path always points at
// that build's program.
std::string Program() {
    return std::string(DEPURACIONES_BINARY_DIR) + "/src/app/depuraciones";
}

Finished RunProgram(const std::vector<std::string>& args, const RunOptions& o) {
    // If the program is missing, the test is marked failed and a default Finished is returned:
    // status -1 with empty outputs.
    if (!std::filesystem::exists(Program())) {
        ADD_FAILURE() << "build the program first: " << Program();
        return {};
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fixes day/month/year dates, so arguments such as "31/12/2020" are read the same way on every
    // machine; the offscreen platform lets the window start without a screen.
    env.insert("DEPURACIONES_REGIONAL", "DMY,/,.,,");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!o.display) {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    }
    // These are inserted after the defaults, so an extra variable with the same name replaces a
    // default.
    for (const auto& [name, value] : o.environment) {
        env.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    p.setProcessEnvironment(env);
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    p.start(QString::fromStdString(Program()), list);
    if (!o.input.empty()) p.write(o.input.data(), static_cast<qint64>(o.input.size()));
    // Closing standard input means a program that reads it gets end of input instead of waiting;
    // with no input it gets that end at once.
    p.closeWriteChannel();
    if (o.during) o.during(p);
    // Waits at most 600000 ms, which is ten minutes; a crash is reported as status -1 rather than
    // as an exit code.
    EXPECT_TRUE(p.waitForFinished(600000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// A final newline adds no empty last line, and carriage returns stay in the lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Scale 0.05 keeps the generated database small, so each test can build its own.
GeneratedDatabaseTest::GeneratedDatabaseTest() {
    demo::GeneratorOptions options;
    options.scale = 0.05;
    demo::GenerateDemoDatabase(path, options);
}

std::string GeneratedDatabaseTest::Parameters() const {
    return "@Server=local;@DbName=" + path + ";@Usuario=admin;@Password=;";
}

void GeneratedDatabaseTest::Exec(const std::string& sql) const {
    auto db = demo::detail::OpenDatabase(path, SQLITE_OPEN_READWRITE);
    demo::detail::Exec(db.get(), sql);
}

}  // namespace apptest
