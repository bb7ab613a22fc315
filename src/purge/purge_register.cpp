/*
 * Records each purge step as one register row, either in the database table or, after a failure,
 * in a tab-separated file. The constructor creates the table when RegisterTableListed does not
 * find it; if that fails, the register switches to the file before any step. Record tries
 * InsertRow while toFile_ is false. The first failed insert calls SwitchToFile, which sets toFile_
 * for the rest of the run and writes notice_, and the same step is then appended to the file. If
 * the file fails too, fileFailed_ stops further attempts.
 */
#include "purge/purge_register.h"

#include <QDir>
#include <QUuid>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "clientlib/settings.h"
#include "platform/text/regional.h"
#include "platform/text/runtime_error.h"
#include "platform/text/strings.h"

namespace purge {

namespace {

// The widths of the register's text columns.
constexpr std::size_t kUserWidth = 100;
// Each width equals the VARCHAR size of its column in RegisterTableDdl (USUARIO, ESTACION,
// DETALLE).
constexpr std::size_t kStationWidth = 100;
constexpr std::size_t kDetailWidth = 1000;

// At most `bytes` bytes of `s`, never cutting a UTF-8 sequence in two.
std::string Fit(const std::string& s, std::size_t bytes) {
    if (s.size() <= bytes) return s;
    // Starts at s[bytes], the first byte left out, and steps back over continuation bytes
    // (10xxxxxx). For "ab" followed by é (C3 A9) and bytes 3, s[3] is A9, so end becomes 2 and the
    // result is "ab".
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

std::optional<text::DateTime> LocalTime(std::chrono::system_clock::time_point t) {
    // A time with no date becomes NULL in the table and an empty field in the file.
    if (t.time_since_epoch().count() == 0) return std::nullopt;  // never set
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    if (localtime_r(&seconds, &tm) == nullptr) return std::nullopt;
    // tm counts years from 1900 and months from 0, hence the offsets: tm_mon 0 becomes month 1.
    return text::DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                          tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

// The detail column: the step's own detail, or for an omitted step the step it waited for.
std::string Detail(const StepReport& r) {
    if (!r.detail.empty()) return Fit(r.detail, kDetailWidth);
    if (r.outcome == StepOutcome::Omitted) {
        // An omitted step has no detail of its own, so waitedFor 1 gives "esperaba el paso 1".
        return "esperaba el paso " + std::to_string(r.waitedFor);
    }
    return {};
}

// Seconds to the millisecond with a decimal point whatever the regional settings, never in
// exponent form.
std::string Seconds(double seconds) {
    char text[32];
    // Three decimals, e.g. 2.5 seconds becomes "2.500".
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// A field of the file: tabs and line breaks would split the line, so they become blanks.
std::string FileField(std::string s) {
    for (char& c : s) {
        // Keeps each step on exactly one line of fourteen tab-separated fields.
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return s;
}

std::filesystem::path StateFolder() {
    // Only an absolute XDG_STATE_HOME counts; anything else falls back to the default.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
        return xdg;
    }
    return std::filesystem::path(QDir::homePath().toStdString()) / ".local" / "state";
}

}  // namespace

RegisterRun NewRegisterRun(const db::DB_Dll& db, const std::string& fiscalYear,
                           const std::string& cutOff) {
    RegisterRun run;
    // The UUID without braces is 36 characters, within EJECUCION's VARCHAR(40).
    run.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    run.user = Fit(db.gUsuario, kUserWidth);
    run.station = Fit(clientlib::StationInfo().FirstIdentity(), kStationWidth);
    run.fiscalYear = fiscalYear;
    run.cutOff = cutOff;
    return run;
}

std::filesystem::path RegisterFile() {
    return StateFolder() / "depuraciones" / "registro.tsv";
}

bool RegisterTableListed(db::DB_Dll& db) {
    try {
        // The four restrictions are catalogue, schema, table name and table type; only the name is
        // given.
        adodb::Recordset rs = db.gCnn.OpenSchema(
            adodb::kSchemaTables, {adodb::Variant(), adodb::Variant(),
                                   adodb::Variant(std::string(kRegisterTable)), adodb::Variant()});
        // A provider may list every table whatever the restriction says.
        for (; !rs.EOF(); rs.MoveNext()) {
            const adodb::Variant name = rs.Fields("TABLE_NAME").Value();
            // Names are trimmed and compared without case, so padded or differently cased names
            // still match.
            if (!name.IsNull() && text::EqualsNoCase(text::Trim(name.ToString()), kRegisterTable))
                return true;
        }
    } catch (const text::RuntimeError&) {
    }
    // Reached on an empty listing or an unreadable catalogue; the constructor then tries CREATE
    // TABLE.
    return false;
}

std::string RegisterTableDdl() {
    // IDENTITY gives every row its own ID; the rows of one run share EJECUCION.
    return std::string("CREATE TABLE ") + kRegisterTable +
           " (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, EJECUCION VARCHAR(40) NOT NULL, "
           "USUARIO VARCHAR(100) NULL, ESTACION VARCHAR(100) NULL, MODO VARCHAR(10) NOT NULL, "
           "EJERCICIO VARCHAR(20) NULL, FECHA_CORTE DATETIME NULL, PASO INT NOT NULL, "
           "TABLA VARCHAR(50) NOT NULL, RESULTADO VARCHAR(30) NOT NULL, FILAS INT NOT NULL, "
           "SEGUNDOS FLOAT NOT NULL, INICIO DATETIME NULL, FIN DATETIME NULL, "
           "DETALLE VARCHAR(1000) NULL)";
}

PurgeRegister::PurgeRegister(db::DB_Dll& db, RegisterRun run) : db_(db), run_(std::move(run)) {
    std::string failure;
    // Send runs only when the table is not listed. A listed table or a successful CREATE keeps
    // rows going to the table.
    if (!RegisterTableListed(db_) && !Send(RegisterTableDdl(), failure)) SwitchToFile(failure);
}

void PurgeRegister::Record(const StepReport& step) {
    try {
        std::string failure;
        if (!toFile_) {
            // When the insert fails, the code falls through, so the same step is written to the
            // file and is not lost at the switch.
            if (InsertRow(step, failure)) return;
            SwitchToFile(failure);
        }
        // After the file has failed once, later steps are dropped, and notice_ already says so.
        if (fileFailed_) return;
        if (!AppendLine(step, failure)) {
            fileFailed_ = true;
            // Appends to the sentence SwitchToFile wrote, so the operator sees both failures.
            notice_ += " Tampoco se pudo escribir en ese archivo: " + failure + ".";
        }
    } catch (const std::exception&) {
        // Out of memory or alike: the register gives way, the purge goes on.
    }
}

// One statement straight to the connection: a failure is neither shown nor passed on, and
// its description goes to `failure`.
bool PurgeRegister::Send(const std::string& sql, std::string& failure) {
    adodb::Connection& cnn = db_.gCnn;
    try {
        cnn.Execute(sql, nullptr, -1);
    } catch (const text::RuntimeError& e) {
        failure = e.Description();
        return false;
    }
    // A failure reported through the connection's error collection instead of an exception still
    // counts; the first error's description is kept.
    if (cnn.Errors().Count() > 0) {
        failure = cnn.Errors().Item(0).Description;
        return false;
    }
    return true;
}

bool PurgeRegister::InsertRow(const StepReport& step, std::string& failure) {
    // Every text value becomes an SQL literal through SQLValue.
    const auto value = [this](const std::string& s) {
        return db_.SQLValue(adodb::Variant(s)).ToString();
    };
    const auto date = [&](std::chrono::system_clock::time_point t) {
        const std::optional<text::DateTime> local = LocalTime(t);
        return local ? value(text::FormatGeneral(*local)) : std::string("NULL");
    };
    const std::string detail = Detail(step);
    // PASO, FILAS and SEGUNDOS go in unquoted. An empty fiscal year or detail becomes NULL, so
    // "fecha" rows have no EJERCICIO.
    const std::string insert =
        std::string("INSERT INTO ") + kRegisterTable +
        " (EJECUCION, USUARIO, ESTACION, MODO, EJERCICIO, FECHA_CORTE, PASO, TABLA, RESULTADO, "
        "FILAS, SEGUNDOS, INICIO, FIN, DETALLE) VALUES (" +
        value(run_.id) + ", " + value(run_.user) + ", " + value(run_.station) + ", " +
        value(run_.Mode()) + ", " + (run_.fiscalYear.empty() ? "NULL" : value(run_.fiscalYear)) +
        ", " + value(run_.cutOff) + ", " + std::to_string(step.step) + ", " + value(step.table) +
        ", " + value(OutcomeText(step.outcome)) + ", " + std::to_string(step.rows) + ", " +
        Seconds(step.seconds) + ", " + date(step.started) + ", " + date(step.ended) + ", " +
        (detail.empty() ? "NULL" : value(detail)) + ")";

    // If BEGIN fails, no transaction is open, so it returns without a rollback.
    if (!Send("BEGIN TRANSACTION", failure)) return false;
    // A failed insert or commit leaves its own reason in failure. The rollback's result is ignored
    // so that first reason is what gets reported.
    if (Send(insert, failure) && Send("COMMIT TRANSACTION", failure)) return true;
    std::string ignored;
    Send("ROLLBACK TRANSACTION", ignored);
    return false;
}

void PurgeRegister::SwitchToFile(const std::string& failure) {
    toFile_ = true;
    // A failure that is empty or only blanks adds no parentheses to the notice.
    const std::string why = text::Trim(failure);
    notice_ = std::string("No se pudo escribir el registro de la depuración en la tabla ") +
              kRegisterTable + (why.empty() ? "" : " (" + why + ")") +
              "; los pasos se anotan en el archivo " + RegisterFile().string() + ".";
}

bool PurgeRegister::AppendLine(const StepReport& step, std::string& failure) {
    const std::filesystem::path file = RegisterFile();
    std::error_code ec;
    // With an error_code, create_directories does not throw, and a folder that already exists is
    // not an error.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        failure = "no se pudo crear la carpeta " + file.parent_path().string();
        return false;
    }
    const auto iso = [](std::chrono::system_clock::time_point t) {
        const std::optional<text::DateTime> local = LocalTime(t);
        return local ? local->ToIso() : std::string();
    };
    // The cut-off is written in ISO form when it parses; otherwise it is written as given.
    const std::optional<text::DateTime> cutOff = text::ParseDate(run_.cutOff);
    // The fields follow the table's columns from EJECUCION to DETALLE, without ID.
    const std::string fields[] = {run_.id,
                                  run_.user,
                                  run_.station,
                                  run_.Mode(),
                                  run_.fiscalYear,
                                  cutOff ? cutOff->ToIso() : run_.cutOff,
                                  std::to_string(step.step),
                                  step.table,
                                  OutcomeText(step.outcome),
                                  std::to_string(step.rows),
                                  Seconds(step.seconds),
                                  iso(step.started),
                                  iso(step.ended),
                                  Detail(step)};
    std::string line;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        line += (i == 0 ? "" : "\t") + FileField(fields[i]);
    }
    // Append mode adds to the end and creates the file when absent; binary writes '\n' unchanged.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    // The stream state after the flush catches a file that failed to open as well as a failed
    // write.
    if (!out) {
        failure = "no se pudo abrir o escribir";
        return false;
    }
    return true;
}

}  // namespace purge
