#pragma once

#include "adapter/core/settings.h"
#include "adapter/declarations/packetcontext.h"
#include "adapter/outputs/fixedrecord.h"
#include "adapter/outputs/recordfile.h"
#include "common/config/ombrel.h"
#include "platform/tables/table.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <map>
#include <optional>

// The files of the older dispatch program that the decoders keep up to date while
// [view] TembrinFiles is on: static parameters, current values and the flow
// computer's configuration by record number, and the monthly files of each pipe.
//
// A decoder hands the writer its record when the row is posted; the writer queues
// the write until the packet's rows are committed, so that a write that fails (a
// file another program holds through every retry, a full disk) is logged on its
// own and never costs the packet, a FoxPro twin or another file its write.
//
//   legacyFiles.writeTembrinStatic(context, 2, record.bytes());         // statkor
//   legacyFiles.writeTembrinCurrent(context, CurrentDecoder::ShortMgn, record.bytes());
//   legacyFiles.TembrinConf(context, ident);                             // on the run's ident row
//
//   FixedRecord period(legacy::LegacyPeriodRecord);                      // zeros
//   period.setByte(legacy::period::month, month); ...
//   legacyFiles.appendMonthly(context, month, year - 2000, period.bytes());
namespace qm::adapter {

// Which current-value decoder's record goes to "Tembrin.clc".
enum class CurrentDecoder {
    Mgnov,    // the record's first 134 bytes, as they are
    ShortMgn, // seven values and the time into the stored record
    MgnovCS,  // the same from the Cosvari layout
};

class LegacyFiles {
  public:
    using Retry = HeldFile::Retry;

    // Where a merge puts its record: over the file's last record or after it.
    struct MonthlyEdit {
        bool replaceLast = false;
        QByteArray record;
    };
    // Given the file's last record (nothing for a new or empty file), the record to write.
    using MonthlyMerge = std::function<MonthlyEdit(const std::optional<FixedRecord> &last)>;

    // The settings are read at each call: the settings notice may switch the files
    // on or off. `ombrel` gives the flow computer's name and type for "Config.tvl".
    LegacyFiles(const AdapterSettings &settings, ombrel::Ombrel ombrel, Retry retry = {});

    // TembrinFiles is on and its folder was made. While off every call does nothing.
    bool on() const;

    // The static record of the packet's pipe into the file of `fileCode` (0, 1, 2,
    // 3, 4, 37, 45); the record's first bytes, as many as the file's records hold.
    void writeTembrinStatic(PacketContext &context, int fileCode, QByteArrayView record);
    // The packet's current-value record into the pipe's record of "Tembrin.clc".
    void writeTembrinCurrent(PacketContext &context, CurrentDecoder decoder, QByteArrayView record);
    // The configuration record of the flow computer in "Config.tvl", from the ident
    // row `ident` stands on (written for the run of its N_QorNit) and [qor<N>] name
    // and type. The record starts from what the file holds for that computer, so
    // the runs written before keep their names and flags.
    void TembrinConf(PacketContext &context, const tables::Table &ident);

    // Appends the record to the pipe's monthly file (named by the packet's legacy
    // stem, the month and the year − 2000), made when missing.
    void appendMonthly(PacketContext &context, int month, int yearOfCentury, QByteArrayView record);
    // Lets `merge` decide, from the file's last record, what to write. `layout` is
    // one of the declared layouts, which live as long as the program.
    void mergeMonthly(PacketContext &context, int month, int yearOfCentury, const RecordLayout &layout,
                      MonthlyMerge merge);

  private:
    using Work = std::function<void(HeldFile &file)>;

    void queue(PacketContext &context, const QString &fileName, int recordSize, int recordsOnCreation, Work work);
    void queue(PacketContext &context, const RecordFile &file, Work work);
    void writeQueued(const QString &packet, const QString &path, int recordSize, int recordsOnCreation,
                     quint64 sequence, const Work &work);
    std::optional<qint64> numberOf(const PacketContext &context, const RecordFile &file) const;
    QString monthlyName(const PacketContext &context, int month, int yearOfCentury) const;

    const AdapterSettings &settings_;
    ombrel::Ombrel ombrel_;
    Retry retry_;
    // Writes are numbered as they are queued. A file given up on is tried once only
    // by the writes queued before that: a packet's records do not wait in turn.
    quint64 queued_ = 0;
    std::map<QString, quint64> givenUp_;
};

} // namespace qm::adapter
