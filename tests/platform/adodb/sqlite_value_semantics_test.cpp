// Texts compare, sort and group in the suite's order everywhere in a statement, and values
// are typed from what they are, on tables declared as the suite's schema declares them and
// on tables made elsewhere with the engine's BINARY or NOCASE collations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/adodb/connection.h"
#include "platform/collation/suite_collation.h"
#include "platform/text/strings.h"
#include "sqlite_fixture.h"
#include "support/temp_dir.h"

namespace {

using Rows = std::vector<std::string>;

// {C} stands for the text columns' collation clause.
const char* const kTables = R"sql(
CREATE TABLE H (ID INTEGER PRIMARY KEY, TC VARCHAR(4) {C}, NUMERO VARCHAR(8) {C},
  FECHA DATETIME, Importe NUMERIC(18,4));
CREATE INDEX IX_H ON H (TC, NUMERO);
INSERT INTO H VALUES (1, 'FC', '0001', '2003-06-01 00:00:00', 7),
  (2, 'fc', '0002', '2003-12-31 00:00:00', 1.5), (3, 'ND', '0003', '2004-02-01 00:00:00', 2),
  (4, 'ÑC', '0001', '2003-01-15 00:00:00', 3), (5, 'FC  ', '0004', '2005-01-01 00:00:00', 4);
CREATE TABLE D (ID INTEGER PRIMARY KEY, TC VARCHAR(4) {C}, NUMERO VARCHAR(8) {C});
INSERT INTO D VALUES (1, 'FC', '0001'), (2, 'fc', '0002'), (3, 'ñc', '0001'),
  (4, 'FC', '0004  '), (5, 'ND', '0003'), (6, 'Fc', '0002'), (7, 'XX', '0001');
CREATE TABLE P (NOMBRE VARCHAR(10) {C});
INSERT INTO P VALUES ('oso'), ('Ñu'), ('zorro'), ('ábaco'), ('nube'), ('Abeja'), ('azul'),
  ('ñandú');
CREATE TABLE Q (ID INTEGER PRIMARY KEY, FECHA VARCHAR(10) {C});
INSERT INTO Q VALUES (1, 'abc'), (2, 'def');
CREATE VIEW VX AS SELECT TC || '' AS T FROM H;
)sql";

// One database flavour: the clause put in place of each {C} in kTables, and the name that prefixes
// failure traces.
struct Variant {
    const char* name;
    std::string collation;
};

// Each test runs against all three flavours: the clause collation::WithSuiteCollation derives from
// NOCASE, no clause at all so text columns keep the engine's default BINARY collation, and NOCASE
// declared directly.
const Variant kVariants[] = {
    {"suite schema", collation::WithSuiteCollation("COLLATE NOCASE")},
    {"BINARY", ""},
    {"NOCASE", "COLLATE NOCASE"},
};

// A read-only query and its expected result, one string per row with the row's columns joined by
// '|', as the expectations below show (e.g. "ábaco|zorro" for MIN and MAX).
struct Case {
    const char* sql;
    Rows rows;
};

class SqliteValueSemantics : public ::testing::Test {
  protected:
    // One fresh database per variant is shared by all cases of that variant; the cases only read,
    // so their order does not matter. A failing EXPECT_EQ reports without stopping the loop, and
    // the trace names the variant and statement so each failure is located.
    void ExpectOnEveryVariant(const std::vector<Case>& cases) {
        for (const Variant& v : kVariants) {
            adodb::Connection c = Open(v);
            for (const Case& k : cases) {
                SCOPED_TRACE(std::string(v.name) + ": " + k.sql);
                EXPECT_EQ(sqlitetest::Rows(c, k.sql), k.rows);
            }
        }
    }

    adodb::Connection Open(const Variant& v) {
        // The counter gives every call a new file name (v0.db, v1.db, ...), so no variant sees
        // data left by another; gtest builds the fixture, and with it the folder, anew for each
        // test.
        const std::string file = dir_.File(std::string("v") + std::to_string(next_++) + ".db");
        // Every {C} is replaced, so all text columns of H, D, P and Q take the variant's
        // collation; the view VX builds its column with || instead of reading a declared one.
        sqlitetest::CreateDatabase(file, text::ReplaceAllExact(kTables, "{C}", v.collation));
        adodb::Connection c;
        c.Open(sqlitetest::ConnectionStringFor(file));
        return c;
    }

    testsupport::TempDir dir_;
    int next_ = 0;
};

// Comparisons ignore case, including that of Ñ, and trailing spaces: D row 3 ('ñc') joins H row 4
// ('ÑC'), D row 4 ('FC', '0004  ') joins H row 5 ('FC  ', '0004'), and only D row 7 ('XX') finds
// no match. Grouping H by TC gives FC three times (rows 1, 2, 5) and ND and ÑC once each, hence
// counts 1, 1, 3.
TEST_F(SqliteValueSemantics, TextsCompareSortAndGroupInTheSuitesOrder) {
    const std::vector<Case> cases = {
        {"SELECT D.ID FROM D INNER JOIN H ON H.TC = D.TC AND H.NUMERO = D.NUMERO ORDER BY D.ID",
         {"1", "2", "3", "4", "5", "6"}},
        {"SELECT D.ID FROM D, H WHERE H.TC = D.TC AND H.NUMERO = D.NUMERO ORDER BY D.ID",
         {"1", "2", "3", "4", "5", "6"}},
        {"SELECT D.ID FROM D WHERE NOT EXISTS (SELECT 1 FROM H WHERE H.TC = D.TC AND "
         "H.NUMERO = D.NUMERO)",
         {"7"}},
        {"SELECT ID FROM D WHERE TC IN (SELECT TC FROM H WHERE NUMERO = '0001') ORDER BY ID",
         {"1", "2", "3", "4", "6"}},
        {"SELECT COUNT(*) FROM H WHERE CASE TC WHEN 'FC' THEN 1 ELSE 0 END = 1", {"3"}},
        {"SELECT COUNT(*) FROM (SELECT TC FROM H UNION SELECT TC FROM D) AS u", {"4"}},
        {"SELECT COUNT(DISTINCT TC) FROM H", {"3"}},
        {"SELECT COUNT(*) FROM H GROUP BY TC ORDER BY COUNT(*)", {"1", "1", "3"}},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT TC FROM D) AS x", {"4"}},
        {"SELECT NOMBRE FROM P ORDER BY NOMBRE",
         {"ábaco", "Abeja", "azul", "nube", "ñandú", "Ñu", "oso", "zorro"}},
        {"SELECT MIN(NOMBRE), MAX(NOMBRE) FROM P", {"ábaco|zorro"}},
        {"SELECT COUNT(*) FROM H WHERE TC LIKE 'FC'", {"3"}},
        {"SELECT COUNT(*) FROM P WHERE NOMBRE LIKE '[n-o]%'", {"4"}},
        {"SELECT COUNT(*) FROM H WHERE LTRIM(RTRIM(TC)) = 'ñc'", {"1"}},
        {"SELECT COUNT(*) FROM H WHERE TC BETWEEN 'fc' AND 'FC'", {"3"}},
        {"SELECT COUNT(*) FROM D WHERE TC IN ('ÑC', 'fC')", {"5"}},
    };
    ExpectOnEveryVariant(cases);
}

// A text literal compared with a date is read as day/month/year: '31/12/2003' keeps H's three 2003
// rows and drops the 2004 and 2005 ones, whether reached through a derived table, a concatenation,
// a CASE or a subquery. The number 4 against text NUMERO matches '0004', and the text '1.5'
// matches row 2's Importe.
TEST_F(SqliteValueSemantics, ValuesAreTypedFromWhatTheyAre) {
    const std::vector<Case> cases = {
        {"SELECT COUNT(*) FROM (SELECT FECHA AS F FROM H) a WHERE a.F <= '31/12/2003'", {"3"}},
        {"SELECT COUNT(*) FROM H WHERE FECHA <= '31/12' + '/2003'", {"3"}},
        {"SELECT COUNT(*) FROM H WHERE FECHA <= CASE WHEN 1 = 1 THEN '31/12/2003' END", {"3"}},
        {"SELECT COUNT(*) FROM H WHERE FECHA <= (SELECT '31/12/2003')", {"3"}},
        {"SELECT COUNT(*) FROM Q WHERE FECHA = 'abc'", {"1"}},
        {"SELECT Importe / 2 FROM H WHERE ID = 1", {"3.5"}},
        // Exact numbers add, subtract and multiply exactly.
        {"SELECT SUM(Importe * 0.1) - 1.75, Importe + 0.1 + 0.2 FROM H WHERE ID = 1",
         {"-1.05|7.3"}},
        {"SELECT COUNT(*) FROM H WHERE Importe * 0.1 + 0.2 = 0.9", {"1"}},
        {"SELECT COUNT(*) FROM H WHERE NUMERO = 4", {"1"}},
        {"SELECT COUNT(*) FROM H WHERE Importe = '1.5'", {"1"}},
        {"SELECT SUBSTRING('abcdef', -1, 3), SUBSTRING('abcdef', 2, 3), SUBSTRING('ab', 5, 1)",
         {"a|bcd|"}},
        // Positions at the ends of the integer range: no overflow, the same rule.
        {"SELECT SUBSTRING('abc', 2, 9223372036854775807), SUBSTRING('abc', "
         "9223372036854775807, 5), SUBSTRING('abc', -9223372036854775808, 0)",
         {"bc||"}},
        {"SELECT ISNULL(CONVERT(varchar(2), NULL), 'abcdef')", {"ab"}},
    };
    ExpectOnEveryVariant(cases);
}

// A literal that is not a date, compared with a date however the date is reached, is a
// conversion error that changes nothing; so are other conversions that fail, and a
// comparison whose value cannot be typed is refused.
TEST_F(SqliteValueSemantics, FailedConversionsAndUntypableComparisonsChangeNothing) {
    // A day/month/year literal naming 31 February, a day that does not exist.
    const std::string x = "'31/02/2003'";
    // The statements run one after another on the same database, so one that changed rows would
    // also throw off the checks after every later statement.
    const std::vector<std::string> statements = {
        "DELETE H FROM (SELECT ID, FECHA AS F FROM H) AS a WHERE a.ID = H.ID AND a.F <= " + x,
        "DELETE FROM H WHERE FECHA <= (SELECT " + x + ")",
        "DELETE FROM H WHERE CASE WHEN ID > 0 THEN FECHA END <= " + x,
        "DELETE FROM H WHERE (SELECT MAX(FECHA) FROM H) <= " + x,
        "DELETE FROM H WHERE FECHA <= CASE WHEN 1 = 1 THEN " + x + " END",
        "DELETE FROM H WHERE FECHA <= COALESCE(NULL, " + x + ")",
        "DELETE FROM H WHERE FECHA <= ISNULL(NULL, " + x + ")",
        "DELETE FROM H WHERE FECHA <= NULLIF(" + x + ", 'z')",
        "DELETE FROM H WHERE FECHA <= UPPER(" + x + ")",
        "DELETE FROM H WHERE FECHA <= LTRIM(RTRIM(" + x + "))",
        "DELETE FROM H WHERE FECHA <= SUBSTRING(" + x + ", 1, 10)",
        "DELETE FROM H WHERE FECHA <= CONVERT(varchar, " + x + ")",
        "DELETE FROM H WHERE FECHA <= (" + x + ")",
        "DELETE FROM H WHERE FECHA <= " + x + " + ''",
        "DELETE FROM H WHERE FECHA BETWEEN '01/01/2000' AND UPPER(" + x + ")",
        "DELETE FROM H WHERE FECHA IN (" + x + ")",
        "DELETE FROM H WHERE FECHA IN (SELECT FECHA AS F FROM H WHERE F <= " + x + ")",
        "UPDATE H SET FECHA = UPPER(" + x + ")",
        "DELETE FROM Q WHERE FECHA = 4",
        "DELETE FROM H WHERE Importe = 'abc'",
        "DELETE FROM D WHERE TC = 1",
        "DELETE FROM H WHERE EXISTS (SELECT 1 FROM VX WHERE T = 'FC')",
    };
    // Unlike the read-only cases, each variant here gets its own database because the statements
    // try to write.
    for (const Variant& v : kVariants) {
        adodb::Connection c = Open(v);
        for (const std::string& sql : statements) {
            SCOPED_TRACE(std::string(v.name) + ": " + sql);
            // After each refused statement H must still hold its five rows with the earliest date
            // unchanged, and Q its two rows; checking between statements pins any partial delete
            // or update to the statement that made it.
            EXPECT_THROW(c.Execute(sql), adodb::ComError);
            EXPECT_EQ(sqlitetest::Rows(c, "SELECT COUNT(*), MIN(FECHA) FROM H"),
                      Rows{"5|2003-01-15 00:00:00"});
            EXPECT_EQ(sqlitetest::Rows(c, "SELECT COUNT(*) FROM Q"), Rows{"2"});
        }
    }
}

}  // namespace
