/*
 * Checks the stock step before it commits. Start counts the movements after the cut-off, and Add
 * records each balance group the step read and wrote. Verify, called last, recounts the leftovers
 * and the later movements and rereads the balances up to the cut-off, comparing them group by
 * group. Both sides are keyed by the same six columns, normalised by KeyPart, and summed with Sum
 * so that Null behaves as it does in SQL.
 */
#include "purge/stock_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text/strings.h"
#include "purge/step_check.h"

namespace purge {

namespace {

constexpr int kKeys = 6;
constexpr const char* kKeyNames[kKeys] = {"artículo", "unidad", "depósito",
                                          "posición", "serie",  "lote"};
// Groups named in the message at most; the rest are only counted.
constexpr int kListed = 3;

// Keys are compared as the database groups them: letter case and trailing blanks ignored.
std::string KeyPart(const adodb::Variant& v) {
    // Null and Empty both map to one fixed marker, so they fall into the same group.
    if (v.IsNull() || v.IsEmpty()) return "\x01";
    return text::ToUpper(text::RTrim(v.ToString()));
}

}  // namespace

void StockCheck::Sum::Add(const adodb::Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return;
    // Any non-null value makes the sum non-null, even a zero.
    value += v.ToDouble();
    isNull = false;
}

bool StockCheck::Sum::Same(const Sum& o) const {
    // Two Null sums agree; a Null sum never agrees with a number.
    if (isNull || o.isNull) return isNull == o.isNull;
    // Quantities have four decimals; the sums are read back as doubles.
    const double tolerance = 0.00005 + 1e-12 * std::max(std::fabs(value), std::fabs(o.value));
    return std::fabs(value - o.value) <= tolerance;
}

std::string StockCheck::Sum::Text() const {
    if (isNull) return "nulo";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

void StockCheck::Start(db::DB_Dll& db) {
    kept_ = CountRows(db, stock::KeptCountSql(fecha_));
}

void StockCheck::AddTo(Balances& balances, const adodb::Variant* keys,
                       const adodb::Variant& cantidad, const adodb::Variant& cantidadUD) {
    std::string key;
    // Each part ends with a separator character, so that adjacent parts cannot run together into
    // the same key.
    for (int i = 0; i < kKeys; ++i) key += KeyPart(keys[i]) + '\x1F';
    // operator[] creates the group the first time its key appears. Later rows with the same six
    // keys add into it, so groups that the balance query splits only by Descripcion are summed
    // together.
    Balance& b = balances[key];
    // The label comes from the group's first row and shows the trimmed original values rather than
    // the normalised key.
    if (b.label.empty()) {
        for (int i = 0; i < kKeys; ++i) {
            if (i > 0) b.label += ", ";
            b.label += std::string(kKeyNames[i]) + " " +
                       (keys[i].IsNull() ? std::string("(nulo)") : text::Trim(keys[i].ToString()));
        }
    }
    b.cantidad.Add(cantidad);
    b.cantidadUD.Add(cantidadUD);
}

void StockCheck::Add(const stock::Saldo& s) {
    const adodb::Variant keys[kKeys] = {s.idArticulo, s.idUnidad, s.idDeposito,
                                        s.idPosicion, s.nroSerie, s.nroLote};
    AddTo(before_, keys, s.cantidad, s.cantidadUD);
}

std::optional<std::string> StockCheck::Verify(db::DB_Dll& db, const std::string& numero) const {
    const long long left = CountRows(db, stock::LeftoverCountSql(db, fecha_, numero));
    const long long kept = CountRows(db, stock::KeptCountSql(fecha_));
    Balances after;
    adodb::Recordset rs = db.gCnn.Execute(stock::BalanceCheckSql(fecha_));
    for (; !rs.EOF(); rs.MoveNext()) {
        adodb::Variant keys[kKeys];
        // The first six columns of BalanceCheckSql are the keys, in kKeyNames order.
        for (int i = 0; i < kKeys; ++i) keys[i] = rs.Fields(i).Value();
        AddTo(after, keys, rs.Fields("SALDOCANTIDAD").Value(),
              rs.Fields("SALDOCANTIDADUD").Value());
    }
    std::string figures;
    const auto add = [&figures](const std::string& figure) { AddFigure(figures, figure); };
    if (left != 0) {
        add("quedan " + std::to_string(left) + " movimientos hasta la fecha de corte");
    }
    if (kept != kept_) {
        add("movimientos posteriores a la fecha de corte: " + std::to_string(kept_) +
            " al empezar y " + std::to_string(kept) + " al terminar");
    }
    const std::string balances = Compare(after);
    if (!balances.empty()) add(balances);
    if (figures.empty()) return std::nullopt;
    return figures;
}

std::string StockCheck::Compare(const Balances& after) const {
    std::string listed;
    int differing = 0;
    const Balance none;
    const auto compare = [&](const Balance& before, const Balance& now) {
        if (before.cantidad.Same(now.cantidad) && before.cantidadUD.Same(now.cantidadUD)) return;
        // Every differing group is counted, but only the first kListed are described.
        if (++differing > kListed) return;
        const std::string& label = before.label.empty() ? now.label : before.label;
        AddFigure(listed, "saldo de " + label + ": " + before.cantidad.Text() + " (" +
                              before.cantidadUD.Text() + " UD) al empezar y " +
                              now.cantidad.Text() + " (" + now.cantidadUD.Text() +
                              " UD) al terminar");
    };
    for (const auto& [key, before] : before_) {
        const auto it = after.find(key);
        // A group that disappeared is compared with Null sums, so it passes only if both of its
        // sums were Null.
        compare(before, it == after.end() ? none : it->second);
    }
    for (const auto& [key, now] : after) {
        // A group that appears only after the step is likewise compared with Null sums, so it
        // differs unless both of its sums are Null.
        if (before_.find(key) == before_.end()) compare(none, now);
    }
    if (differing > kListed) {
        // With 5 differing groups, three are described and " y 2 grupos más" follows.
        listed += " y " + std::to_string(differing - kListed) + " grupos más";
    }
    return listed;
}

}  // namespace purge
