#pragma once

#include "adapter/core/alerts.h"
#include "adapter/core/settings.h"
#include "adapter/intake/intake.h"
#include "adapter/intake/livestore.h"
#include "platform/tables/database.h"

#include <QString>

#include <map>

// Reserve copies of the live tables while [Files] Reserv is on: after every stored
// packet the table of its letter is brought up to date in the reserve folder Base_Rez,
// before the packet is answered: by the rows the packet wrote when the copy is as the
// last packet left it, else whole, by the table layer's online backup (a consistent
// copy even while the viewer reads);
// a live table that is missing or damaged is put back from its copy, the damaged
// file first kept aside as "<name>.bak" (".bak1", ".bak2", ... beside earlier ones).
//
//   ReserveCopies reserve(adapter.settings(), live, adapter.databases().reserve, adapter.alerts());
//   intake.store.setRestore(&reserve);
//   packets.addAfterStore(&reserve);
namespace qm::adapter {

class ReserveCopies : public AfterStore, public TableRestore {
  public:
    ReserveCopies(const AdapterSettings &settings, tables::Database live, tables::Database reserve, Alerts &alerts);

    // After a stored packet: with the reserve folder usable (made when missing) the
    // notice is hidden and the letter's table copied; else the notice shows. A table
    // the packet wrote is copied as the packet committed it, by the rows it changed
    // (tables::Database::copyAsCommitted): when another program has
    // changed, moved or removed it since, or holds the copy, the copy is not made and
    // the error (busy) answers the packet so, to be offered again. A table the packet
    // did not write is copied the same way (nothing, unless another program changed
    // it); a failed copy of it is only logged.
    void packetStored(const PacketContext &context, const QString &table, PacketTables *committed) override;

    // Puts the reserve copy back over a missing or damaged live table, the damaged
    // file first set aside to a free backup name (tables::restoreFromReserve). False,
    // with nothing changed, while reserve copies are off, for a table that has none,
    // or for a copy that does not open; false too when another program made the table
    // meanwhile. A live table that opens, or that another program holds, is never
    // replaced: the table layer refuses to set it aside (Invalid, Busy).
    bool restore(const QString &table) override;
    // Tells the operator (Alerts::tableMadeAnew), whether reserve copies are on or off.
    void madeAnew(const QString &table, const QString &setAsideAs) override;

  private:
    // Made once, when the first packet is copied, and looked at again only after a
    // copy failed: not a look at the disk for every record.
    bool reserveFolderUsable();
    // The live table `name` into the reserve folder: by the rows changed since its
    // last copy, else whole.
    void copyToReserve(tables::Table &table, const QString &name);

    const AdapterSettings &settings_;
    tables::Database live_;
    tables::Database reserve_;
    Alerts &alerts_;
    // What is known of each reserve copy kept by rows, by its name in lower case.
    std::map<QString, tables::KeptCopy> kept_;
    bool folderMade_ = false;
};

// The table a packet letter copies to the reserve folder: `table` (the packet's
// live table) for L, a, d, h, r, u; mgnov for c, f, m; ident for i; stat for s, y;
// nothing for any other letter.
QString reserveTableOf(char letter, const QString &table);

// Whether a live table is ever put back from the reserve folder: the tables of the
// letters above and the chromatograph controller tables (which are restored from a
// copy that exists but never copied).
bool restoredFromReserve(const QString &table);

} // namespace qm::adapter
