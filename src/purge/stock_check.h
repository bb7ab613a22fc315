#pragma once
// The stock step's check before COMMIT. Once the movements up to the cut-off are replaced by
// opening balances, for every article, unit, deposit, position, serial number and lot the
// non-voided quantities up to the cut-off must add up to what they added up to at the step's
// start (as the balance query read them); no movement the deletion reaches may be left; and
// the movements dated after the cut-off must be as many as at the start.
#include <map>
#include <optional>
#include <string>

#include "db/db_dll.h"
#include "purge/stock_statements.h"

namespace purge {

class StockCheck {
  public:
    explicit StockCheck(std::string fechaLiteral) : fecha_(std::move(fechaLiteral)) {}

    // Reads the movements after the cut-off at the step's start. Raises when it cannot.
    void Start(db::DB_Dll& db);
    // One group of the balance query, as the step read it and wrote it.
    void Add(const stock::Saldo& saldo);

    // Nothing when the step left what it must; otherwise the figures that disagree, in
    // Spanish. `numero` is the voucher of the balances written. Raises when a figure cannot
    // be read.
    std::optional<std::string> Verify(db::DB_Dll& db, const std::string& numero) const;

  private:
    // A sum as SQL adds: Null until a value is added.
    struct Sum {
        bool isNull = true;
        double value = 0;
        void Add(const adodb::Variant& v);
        bool Same(const Sum& o) const;
        std::string Text() const;
    };
    struct Balance {
        std::string label;  // the group's keys, for the message
        Sum cantidad;
        Sum cantidadUD;
    };
    using Balances = std::map<std::string, Balance>;

    static void AddTo(Balances& balances, const adodb::Variant* keys,
                      const adodb::Variant& cantidad, const adodb::Variant& cantidadUD);
    std::string Compare(const Balances& after) const;

    std::string fecha_;
    long long kept_ = 0;
    Balances before_;
};

}  // namespace purge
