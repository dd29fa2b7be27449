#pragma once

// A sanitizer report written by a program that a test started fails that test.
// Such a program reports on its own stderr, which a test rarely shows and never
// judges: every program a test starts writes its reports into a folder of the test
// process instead ("log_path", with the program's name in each file's name), and
// each test ends by looking there.
namespace qm::test {

// Sets the sanitizers' options for the programs this process starts (its own were
// read as it started and stay as they were) and has every test end with the check.
// Call before the tests run; false when there is no folder for the reports.
bool watchChildReports();

// Reports written since the last test ended, after the last test: false, with them
// on stderr, when there are any.
bool noChildReportsLeft();

} // namespace qm::test
