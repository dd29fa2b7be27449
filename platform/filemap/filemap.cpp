/*
 * Maps the start of a file into memory as a shared view. open() gets a descriptor, checks and
 * extends the file and maps it; the descriptor goes when open() returns, while the view stays
 * until close() runs, which the destructor, open() and move assignment also call. m_data and
 * m_size change together, and a null m_data means nothing is mapped.
 */
#include "platform/filemap/filemap.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::filemap {

namespace {

// Closes a descriptor when it leaves scope; the mapping outlives it.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Opens the file, creating it when missing; `created` tells which happened.
int openOrCreate(const QByteArray &path, bool &created)
{
    // O_EXCL makes creation a distinct outcome: success means this call made the file, and EEXIST
    // leads to a plain open. Only ENOENT from that second open repeats the loop; other errors
    // return -1 with errno kept for the message.
    for (;;) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) {
            created = false;
            return fd;
        }
        // Removed between the two opens: try again.
    }
}

} // namespace

FileMap::~FileMap() { close(); }

// The source is left without a view, so its destructor unmaps nothing.
FileMap::FileMap(FileMap &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_created(other.m_created), m_error(std::move(other.m_error))
{
}

FileMap &FileMap::operator=(FileMap &&other) noexcept
{
    if (this != &other) {
        // Releases the view held so far; without the self check this would unmap the very view
        // being moved.
        close();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_created = other.m_created;
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool FileMap::open(const QString &path, std::size_t size)
{
    close();
    m_error.clear();
    if (size == 0)
        return fail(QStringLiteral("empty mapping"));
    bool created = false;
    const Descriptor fd(openOrCreate(QFile::encodeName(path), created));
    if (fd.get() < 0)
        return fail(QStringLiteral("open"));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fail(QStringLiteral("fstat"));
    if (!S_ISREG(info.st_mode)) {
        // fstat succeeded, so errno has no meaning here and is set for fail() to print.
        errno = EINVAL;
        return fail(QStringLiteral("not a regular file"));
    }
    // Touching a mapped page beyond the file's end raises SIGBUS, so the file must grow before it
    // is mapped. A longer file is not cut.
    if (static_cast<std::size_t>(info.st_size) < size && ::ftruncate(fd.get(), static_cast<off_t>(size)) != 0)
        return fail(QStringLiteral("extend"));
    void *view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
    if (view == MAP_FAILED)
        return fail(QStringLiteral("mmap"));
    m_data = static_cast<std::uint8_t *>(view);
    m_size = size;
    m_created = created;
    return true;
}

void FileMap::close()
{
    if (m_data)
        ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}

bool FileMap::fail(const QString &what)
{
    m_error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace qm::filemap
