#pragma once

#include "common/config/ombrel.h"
#include "platform/tables/database.h"
#include "viewer/core/pipeidentifier.h"

#include <QString>

// The identification of a pipe: its [qor<N>] keys of ombrel.ini and its ident row
// turned into the pipe context that every view, report builder and report form
// reads (device, archive version, board, meter, calculation standard, firmware
// facts, unit and medium texts in the language of the run).
//
//   NitIdent identification(databases.varpel);
//   if (!identification.identify(state)) ... // no ident row: nothing to report
namespace qm::viewer {

class NitIdent : public PipeIdentifier {
  public:
    // `live`: the folder of the live tables (BasePath); `ini`: ombrel.ini as the
    // viewer reads it.
    explicit NitIdent(tables::Database live, ombrel::Ombrel ini = ombrel::Ombrel::forReader(ombrel::Reader::Viewer));

    // By the live ident table.
    bool identify(ViewerState &state) override;
    // By the named ident table: "identOld" for a period before the last
    // configuration change.
    bool identify(ViewerState &state, const QString &identTable);
    void identifyFromRow(ViewerState &state, const tables::Table &identRow, const ombrel::Ombrel &ini) override;

  private:
    tables::Database live_;
    ombrel::Ombrel ini_;
};

} // namespace qm::viewer
