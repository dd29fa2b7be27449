// Linked into the viewer's test programs that run again with the tables on the
// private test server.
#include "viewer/core/tests/tablesupport.h"

namespace {

const bool onServer = [] {
    qm::viewer::test::putTablesOnServer();
    return true;
}();

} // namespace
