#pragma once
// The register of purge runs: what each run did, one row per step, in the table
// TA_REGISTRO_DEPURACIONES of the database (created on first use). Each row is written right
// after its step ends, in a small transaction of its own on the shared connection, so that a
// run killed midway keeps the rows of the steps already done. When the table cannot be
// created or a row cannot be written, that row and the rest of the run's rows are appended to
// a file in the user's state folder instead, and the run says so once.
//
// Writing the register never asks the operator anything, never changes the outcome of a step
// and never leaves a transaction open.
#include <filesystem>
#include <string>

#include "db/db_dll.h"
#include "purge/step_report.h"

namespace purge {

inline constexpr const char* kRegisterTable = "TA_REGISTRO_DEPURACIONES";

// What every row of one run shares.
struct RegisterRun {
    std::string id;          // one value per run, unique across runs
    std::string user;        // the database user of the session
    std::string station;     // this machine's host name
    std::string fiscalYear;  // the fiscal year's code; empty when purging up to a typed date
    std::string cutOff;      // the cut-off date as the steps use it (regional order)

    // "ejercicio" or "fecha".
    std::string Mode() const { return fiscalYear.empty() ? "fecha" : "ejercicio"; }
};

// A new run: a fresh identity, the session's user and this machine's name.
RegisterRun NewRegisterRun(const db::DB_Dll& db, const std::string& fiscalYear,
                           const std::string& cutOff);

// The fallback file: registro.tsv in $XDG_STATE_HOME/depuraciones (or, without that variable,
// ~/.local/state/depuraciones).
std::filesystem::path RegisterFile();

// Whether the database lists the register table. Asked of the connection itself rather than
// through the database object, which would offer the operator a retry when the catalogue
// cannot be read: a catalogue that cannot be read counts as "not listed".
bool RegisterTableListed(db::DB_Dll& db);

// The statement that creates the register table, in the dialect the program writes.
std::string RegisterTableDdl();

class PurgeRegister {
  public:
    // Creates the register table when the database does not have it yet.
    PurgeRegister(db::DB_Dll& db, RegisterRun run);

    // Records one step (never raises).
    void Record(const StepReport& step);

    // Empty while every row went to the table; otherwise the sentence that tells the
    // operator why and where the rows went instead.
    const std::string& Notice() const { return notice_; }

  private:
    bool Send(const std::string& sql, std::string& failure);
    bool InsertRow(const StepReport& step, std::string& failure);
    void SwitchToFile(const std::string& failure);
    bool AppendLine(const StepReport& step, std::string& failure);

    db::DB_Dll& db_;
    RegisterRun run_;
    bool toFile_ = false;
    bool fileFailed_ = false;
    std::string notice_;
};

}  // namespace purge
