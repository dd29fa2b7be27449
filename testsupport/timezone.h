#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// The time zone of the process set for a test, and the one before it put back when
// the test's scope ends.
namespace qm::test {

class TimeZoneForTest {
  public:
    explicit TimeZoneForTest(const char *zone) : wasSet_(qEnvironmentVariableIsSet("TZ")), was_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneForTest()
    {
        if (wasSet_)
            qputenv("TZ", was_);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneForTest(const TimeZoneForTest &) = delete;
    TimeZoneForTest &operator=(const TimeZoneForTest &) = delete;

  private:
    bool wasSet_;
    QByteArray was_;
};

} // namespace qm::test
