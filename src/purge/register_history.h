#pragma once
// The last runs of the purge register, as `depuraciones --historial` prints them: per run its
// identity, user, station, start and end, mode and cut-off, then its step rows.
#include <iosfwd>

#include "db/db_dll.h"

namespace purge {

// Prints the last `runs` runs, newest first, on `out`. Without a register table it says so
// (and names the fallback file when there is one). False, with the reason on `err`, when the
// register could not be read.
bool PrintHistory(db::DB_Dll& db, int runs, std::ostream& out, std::ostream& err);

}  // namespace purge
