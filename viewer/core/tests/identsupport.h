#pragma once

#include "adapter/network/netrecords.h"
#include "adapter/tests/parametersupport.h"
#include "platform/tables/database.h"

#include <memory>

// Ident rows that the adapter's identification decoder and its network intake
// stored, for the pipe list and the selection: in this order,
//   Tarvenix flow computer 100, one run "арка", contract hour 10:00;
//   Mirelda flow computer 9, runs "Нитка 1" and "Нитка 2", contract hour 10:00;
//   Cosvari flow computer 10, runs "Линия 1" to "Линия 3", contract hour 08:00;
//   the calling-in flow computer with serial number 456789, whose network record of
//   run 2 made its row (N_QorNit 456789, Nitka 2).
namespace qm::viewer::test {

inline constexpr int kSerial = 456789;

// A network static record of run 2 at `time` as the packet buffer hands it on: the
// header (run, model 7, board 21, firmware 45, letter), the record with its time
// and CRC.
QByteArray networkStaticPacketOfRun2(const QDateTime &time);

class IdentRowsTest : public adapter::test::ParameterTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The four computers' identifications, through the adapter.
    void storeAllIdents();
    void identifyTarvenix();
    void identifyMirelda();
    void identifyCosvari();
    void sendNetworkRecordOfRun2();

    tables::Database varpel() const;

    std::unique_ptr<adapter::NetRecords> network;
};

} // namespace qm::viewer::test
