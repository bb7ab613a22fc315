/*
 * Runs the purge program as a child process with its standard output and error piped back, times
 * it, reads its peak memory and parses the per-step table it prints. RunProgram builds the
 * argument and environment lists, spawns the child, and drains both pipes with ReadAll until each
 * one closes. It then waits for the child, so that the exit status and the RUSAGE_CHILDREN figures
 * exist, and ParseTable turns the captured output into StepFigures. ChecksInTrace works on its
 * own: it reads the tab-separated statement log written under --trace and sums the durations of
 * the statements that start like the steps' checks.
 */
#include "bench_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

// Reads both pipes to their end (the program writes its progress continuously).
void ReadAll(int outFd, int errFd, std::string& out, std::string& err) {
    // Both pipes are polled together and with no timeout, so that neither can fill up and block
    // the child while the other is being read.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    int open = 2;
    char buffer[8192];
    while (open > 0) {
        // If poll fails, the reading ends and whatever arrived so far is kept.
        if (poll(fds, 2, -1) < 0) break;
        for (pollfd& p : fds) {
            // POLLHUP counts too, because after the writer closes, read returns 0, and that is how
            // a pipe is marked finished.
            if (p.fd < 0 || (p.revents & (POLLIN | POLLHUP)) == 0) continue;
            const ssize_t n = read(p.fd, buffer, sizeof buffer);
            if (n > 0) {
                (p.fd == outFd ? out : err).append(buffer, static_cast<std::size_t>(n));
            } else {
                // End of file or a read error closes the descriptor and sets it to -1, which poll
                // skips; the loop ends once both pipes are closed.
                close(p.fd);
                p.fd = -1;
                --open;
            }
        }
    }
}

// The rows of the result table: "Paso Tabla Resultado Filas Segundos".
std::vector<StepFigures> ParseTable(const std::string& out) {
    std::vector<StepFigures> steps;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        StepFigures f;
        // Only lines whose first five fields parse as int, word, word, integer and number become
        // rows; header and progress lines fail on the int and are dropped. For example, "3
        // MV_ASIENTOS Borrado 1200 0.85" gives step 3, 1200 rows and 0.85 s.
        if (fields >> f.step >> f.table >> f.outcome >> f.rows >> f.seconds) steps.push_back(f);
    }
    return steps;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::string& dbPath,
                      const std::string& fiscalYear, const std::string& tracePath) {
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the write ends as its stdout and stderr and closes its copies of the read
    // ends, so only the parent holds them.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // Standard input comes from /dev/null, so any prompt reads end of file instead of waiting.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    const std::string params =
        "@Server=local;@DbName=" + dbPath + ";@Usuario=admin;@Password=;@UsuarioLogeado=admin;";
    std::vector<std::string> args = {program, "--batch", "--fiscal-year", fiscalYear, "--yes"};
    if (!tracePath.empty()) {
        args.push_back("--trace");
        args.push_back(tracePath);
    }
    args.push_back(params);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string regional = "DEPURACIONES_REGIONAL=DMY,/,.,,";
    std::vector<char*> env = {regional.data()};
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env.push_back(nullptr);

    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends at once, or the read ends would never reach end of file and
    // ReadAll would not return.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("no se pudo iniciar " + program);
    }
    // The pipes are drained before waitpid, because waiting first could stall once the child fills
    // a pipe buffer.
    ReadAll(outPipe[0], errPipe[0], run.out, run.err);
    int status = 0;
    waitpid(pid, &status, 0);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal reports -1.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    rusage usage{};
    // RUSAGE_CHILDREN covers every waited-for child, so ru_maxrss is the largest of them all.
    getrusage(RUSAGE_CHILDREN, &usage);
    run.peakRssKb = usage.ru_maxrss;
    run.steps = ParseTable(run.out);
    return run;
}

CheckCost ChecksInTrace(const std::string& tracePath) {
    // Lines: local time, duration ("12.345 ms"), what happened, statement.
    static const char* const kCheckStarts[] = {
        "SELECT COUNT(*) AS Filas FROM ",
        "SELECT COUNT(DISTINCT T1.ID) AS Filas FROM ",
        "SELECT IDArticulo, IDUnidad, IdDeposito, IdPosicion, NroSerie, NroLote, SUM(",
    };
    CheckCost cost;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        if (fields.size() < 4) continue;
        bool check = false;
        // rfind with position 0 is a prefix test on the statement field.
        for (const char* start : kCheckStarts) check = check || fields[3].rfind(start, 0) == 0;
        if (!check) continue;
        ++cost.queries;
        // strtod reads the leading number of "12.345 ms" and stops at the blank, so 12.345 becomes
        // 0.012345 s.
        cost.seconds += std::strtod(fields[1].c_str(), nullptr) / 1000.0;
    }
    return cost;
}

}  // namespace bench
