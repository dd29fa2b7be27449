// A program with a fault its sanitizer reports: a race under ThreadSanitizer, a read
// past a heap block under AddressSanitizer.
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
    volatile int past = 4;
    const int read = bytes[past];
    delete[] bytes;
    return read;
}
#endif
