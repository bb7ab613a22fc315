#pragma once
// `depuraciones --historial`: the same start-up as batch mode, without a window and with the
// messages on standard error, on a read-only connection; prints the last runs of the purge
// register.
#include <iosfwd>

#include "purge/batch_options.h"

namespace purge {

// 0 when the register (or its absence) was reported, 2 when the program could not start,
// connect or read the register. Takes over the process-wide prompter, connection dialog and
// exit handler; meant to run once, from main.
int RunHistory(const CommandLineOptions& options, int argc, char** argv, std::ostream& out,
               std::ostream& err);

}  // namespace purge
