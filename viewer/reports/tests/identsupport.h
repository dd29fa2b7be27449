#pragma once

#include "adapter/tests/parametersupport.h"
#include "testsupport/logcapture.h"
#include "viewer/core/log.h"
#include "viewer/core/viewerstate.h"

#include <QStringList>
#include <QVariantMap>

// What the tests of the identification and the report header share: the adapter's
// intake with its identification, static, gas and current-value decoders, whose
// tables the viewer reads, and the viewer's state for a pipe.
namespace qm::viewer::test {

class ReportTablesTest : public adapter::test::ParameterTest {
  protected:
    // A Tarvenix computer of family 1 with two orifice runs (pipes 11 and 12) and a
    // Mirelda-protocol computer of firmware 25 on board 7 (pipes 51, a condensate
    // counter with mass input, and 52, an orifice), both with contract hour 10:00.
    static constexpr int kTarvenix = 1;
    static constexpr int kMirelda = 5;

    void SetUp() override;

    // Identification records of the two computers, stored by the adapter.
    void storeTarvenixIdent() const;
    void storeMireldaIdent(int firmwareByte = 125) const;
    // Changes fields of the pipe's stored ident row (values no record can carry).
    void editRow(const QString &table, int pipeKey, const QVariantMap &fields) const;

    static ViewerState stateOf(int curPipeId, UiLanguage language = UiLanguage::Russian);
};

// The viewer's state with a selected pipe and the texts of the language.
ViewerState viewerStateOf(int curPipeId, UiLanguage language = UiLanguage::Russian);

} // namespace qm::viewer::test
