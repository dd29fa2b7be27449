// A program with a fault its sanitizer reports: a race under ThreadSanitizer, a read
// of a freed heap block under AddressSanitizer.
#include <thread>

#if defined(__SANITIZE_THREAD__)
int main()
{
    int count = 0;
    std::thread other([&] { ++count; });
    ++count;
    other.join();
    return count == 2 ? 0 : 1;
}
#else
int main()
{
    char *bytes = new char[4]();
    char *volatile kept = bytes;
    delete[] bytes;
    return kept[0];
}
#endif
