/*
 * Builds the SQL text of the stock step and reads its balance rows. SaldosSql groups the
 * non-voided movements up to the cut-off into balances. InsertSql writes each balance back as a
 * movement with TC 'SI', dated at the cut-off, under the voucher from NextVoucherNumber. DeleteSql
 * then removes every movement up to the cut-off except that voucher's rows. LeftoverCountSql
 * shares DeletedRows with the delete, so the check counts exactly the rows the delete targets.
 */
#include "purge/stock_statements.h"

#include "platform/text/regional.h"
#include "platform/text/strings.h"

namespace purge::stock {

namespace {

constexpr int kSequenceDigits = 8;

std::string Literal(db::DB_Dll& db, const adodb::Variant& value, const char* tipo = "'") {
    return db.SQLValue(value, tipo).ToString();
}

// Quantities without quotes, point as decimal separator; a Null sum stays NULL.
std::string Number(db::DB_Dll& db, const adodb::Variant& value) {
    if (value.IsNull()) return "NULL";
    return Literal(db, value, "@");
}

}  // namespace

std::optional<std::string> NextVoucherNumber(const adodb::Variant& ultimo) {
    // With no previous voucher, numbering starts at kPrimerNumero.
    if (ultimo.IsNull() || ultimo.IsEmpty()) return std::string(kPrimerNumero);
    const std::string x = ultimo.ToString();
    // Characters 5 to 12 hold the sequence, between a four-character prefix and one trailing
    // character: a previous "ABCD00000041X" gives 42 and the next number "ABCD00000042X".
    const double siguiente = text::LeadingNumber(text::Mid(x, 5, kSequenceDigits)) + 1;
    const std::string secuencia = text::FormatNumber(siguiente, "00000000");
    // A ninth digit (or a sign) would shift the suffix and break the ordering by which the
    // next execution finds the highest number.
    if (secuencia.size() != kSequenceDigits) return std::nullopt;
    return text::Mid(x, 1, 4) + secuencia + text::Mid(x, 13, 1);
}

std::string SaldosSql(const std::string& fechaLiteral, bool holdLocks) {
    // With holdLocks, the UPDLOCK, HOLDLOCK table hints keep the rows read locked until the
    // transaction ends, so they cannot change between reading the balances and deleting the
    // movements.
    return std::string(
               "SELECT IDArticulo, SUM(Cantidad) AS SALDOCANTIDAD, "
               "SUM(CantidadUD) AS SALDOCANTIDADUD, IDUnidad, "
               "IdDeposito , IdPosicion, NroSerie, NroLote,Descripcion "
               "From V_MV_Stock  ") +
           (holdLocks ? "WITH (UPDLOCK, HOLDLOCK) " : "") + "WHERE (FECHA <= " + fechaLiteral +
           ") AND (Anulado = 0) "
           "GROUP BY IDArticulo, IDUnidad, IdDeposito, IdPosicion, NroSerie, "
           "NroLote,Descripcion ";
}

Saldo ReadSaldo(const adodb::Recordset& rs) {
    Saldo s;
    s.idArticulo = rs.Fields("IdArticulo").Value();
    s.descripcion = rs.Fields("Descripcion").Value();
    s.idUnidad = rs.Fields("IdUnidad").Value();
    s.cantidad = rs.Fields("SALDOCANTIDAD").Value();
    s.cantidadUD = rs.Fields("SALDOCANTIDADUD").Value();
    s.idDeposito = rs.Fields("IdDeposito").Value();
    s.idPosicion = rs.Fields("IdPosicion").Value();
    s.nroSerie = rs.Fields("NroSerie").Value();
    s.nroLote = rs.Fields("NroLote").Value();
    return s;
}

std::string PendientesSql(const std::string& fechaLiteral) {
    // Counts the movements up to the cut-off, leaving out only TC 'SI' rows dated exactly at the
    // cut-off; a TC 'SI' row dated earlier still counts.
    return "SELECT COUNT(*) AS Movimientos From V_MV_Stock WHERE (FECHA <= " + fechaLiteral +
           ") AND (TC IS NULL OR TC <> 'SI' OR FECHA < " + fechaLiteral + ")";
}

std::string InsertSql(db::DB_Dll& db, const std::string& numero, long secuencia,
                      const std::string& fechaLiteral, const Saldo& saldo) {
    // Each balance is inserted with TC 'SI', the cut-off as its date and 'Depuracion' in
    // ControladoPor; `secuencia` numbers the rows within the voucher.
    return "INSERT INTO V_MV_STOCK ( "
           "TC, IDCOMPROBANTE, SECUENCIA, FECHA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
           "CANTIDAD,ControladoPor, CantidadUD, IdDeposito, IdPosicion, NroSerie, NroLote"
           ")"
           "VALUES (" +
           Literal(db, "SI") + "," + Literal(db, numero) + "," + std::to_string(secuencia) + "," +
           fechaLiteral + "," + Literal(db, saldo.idArticulo) + "," +
           Literal(db, saldo.descripcion) + "," + Literal(db, saldo.idUnidad) + "," +
           Number(db, saldo.cantidad) + "," + "'Depuracion'" + "," + Number(db, saldo.cantidadUD) +
           "," + Literal(db, saldo.idDeposito) + "," + Literal(db, saldo.idPosicion) + "," +
           Literal(db, saldo.nroSerie) + "," + Literal(db, saldo.nroLote) + ")";
}

namespace {

// The movements the deletion reaches: written so that a movement with a Null TC or voucher
// number is still reached (a plain NOT (TC = 'SI' AND ...) would be unknown, not true, for it).
std::string DeletedRows(db::DB_Dll& db, const std::string& fechaLiteral,
                        const std::string& numero) {
    // Among the rows up to the cut-off, only those with TC 'SI' and IDCOMPROBANTE equal to
    // `numero`, the balances just written, are left out.
    return "fecha <= " + fechaLiteral +
           " AND (TC IS NULL OR IDCOMPROBANTE IS NULL OR TC <> 'SI' OR IDCOMPROBANTE <> " +
           Literal(db, numero) + ")";
}

}  // namespace

std::string DeleteSql(db::DB_Dll& db, const std::string& fechaLiteral, const std::string& numero) {
    return "Delete v_mv_stock where " + DeletedRows(db, fechaLiteral, numero);
}

std::string LeftoverCountSql(db::DB_Dll& db, const std::string& fechaLiteral,
                             const std::string& numero) {
    return "SELECT COUNT(*) AS Filas FROM V_MV_STOCK WHERE " +
           DeletedRows(db, fechaLiteral, numero);
}

std::string KeptCountSql(const std::string& fechaLiteral) {
    // Movements dated after the cut-off, which neither the insert nor the delete should change in
    // number.
    return "SELECT COUNT(*) AS Filas FROM V_MV_STOCK WHERE FECHA > " + fechaLiteral;
}

std::string UpToCutOffCountSql(const std::string& fechaLiteral) {
    // Every movement up to the cut-off, voided or not and whatever its TC.
    return "SELECT COUNT(*) AS Filas FROM V_MV_STOCK WHERE FECHA <= " + fechaLiteral;
}

std::string GroupCountSql(const std::string& fechaLiteral) {
    // The balance query without lock hints, wrapped as a derived table so that its groups can be
    // counted.
    return "SELECT COUNT(*) AS Filas FROM (" + SaldosSql(fechaLiteral, false) + ") AS G";
}

std::string BalanceCheckSql(const std::string& fechaLiteral) {
    // Unlike SaldosSql, this query does not group by Descripcion, so rows that differ only in
    // description form one group here.
    return "SELECT IDArticulo, IDUnidad, IdDeposito, IdPosicion, NroSerie, NroLote, "
           "SUM(Cantidad) AS SALDOCANTIDAD, SUM(CantidadUD) AS SALDOCANTIDADUD "
           "FROM V_MV_Stock WHERE (FECHA <= " +
           fechaLiteral +
           ") AND (Anulado = 0) "
           "GROUP BY IDArticulo, IDUnidad, IdDeposito, IdPosicion, NroSerie, NroLote";
}

}  // namespace purge::stock
