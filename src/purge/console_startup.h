#pragma once
// The start-up of the program's modes without a window (batch mode, the register's history):
// the parameter string from the command line or standard input, the connection dialog that
// cannot be shown, and the system started on the database object, with the reasons for not
// going on written to standard error.
#include <iosfwd>
#include <string>

#include "db/db_dll.h"
#include "purge/batch_options.h"

namespace purge {

// Writes the arguments' error and the usage text; returns the status for bad arguments.
int RefuseArguments(const CommandLineOptions& options, int argc, char** argv, std::ostream& err);

// The parameter string read from standard input when the options ask for it (empty
// otherwise). False, after saying so, when it was asked for and not given.
bool ReadParameters(const CommandLineOptions& options, std::string& parametros, std::ostream& err);

// Starts the system on `db` from the options' parameter string (or `parametros`), with the
// statement log when asked for: the connection dialog cannot be shown and a failed connection
// does not end the process. False, after writing why (`noConnection` when there is no
// connection), when the program cannot go on.
bool StartWithoutWindow(const CommandLineOptions& options, int argc, char** argv,
                        const std::string& parametros, db::DB_Dll& db,
                        const std::string& noConnection, std::ostream& err);

}  // namespace purge
