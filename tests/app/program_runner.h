#pragma once
// The program run as a separate process, as the end-to-end tests of tests/app start it.
#include <QProcess>
#include <functional>
#include <string>
#include <vector>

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

}  // namespace apptest
