#pragma once

class QApplication;

namespace qm::test {

// The one QApplication of a test executable, made on first use; the test main
// deletes it after the last test.
QApplication &application();

} // namespace qm::test
