#pragma once
// The program run as a separate process, as the end-to-end tests of tests/app start it.
#include <gtest/gtest.h>

#include <QProcess>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace apptest {

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Program();

struct RunOptions {
    std::string input;                      // written to standard input
    bool display = true;                    // false: no display and no platform chosen
    std::function<void(QProcess&)> during;  // called once the program has started
    // Extra environment variables (name, value).
    std::vector<std::pair<std::string, std::string>> environment;
};

// Runs the program with standard input on a pipe (no terminal) and day/month/year dates.
Finished RunProgram(const std::vector<std::string>& args, const RunOptions& o = {});

std::vector<std::string> Lines(const std::string& text);

// A demo database generated for the test (scale 0.05) in a temporary folder.
class GeneratedDatabaseTest : public ::testing::Test {
  protected:
    GeneratedDatabaseTest();
    // The parameter string that opens it as the administrator.
    std::string Parameters() const;
    // Runs statements straight on the file.
    void Exec(const std::string& sql) const;

    testsupport::TempDir dir;
    std::string path = dir.File("empresa.db");
};

}  // namespace apptest
