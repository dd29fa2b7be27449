#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// A file shared between processes through a shared memory mapping: every process
// that maps the same file sees the others' writes at once, and the file keeps the
// bytes when the last mapping goes.
namespace qm::filemap {

class FileMap {
public:
    FileMap() = default;
    ~FileMap();
    FileMap(FileMap &&other) noexcept;
    FileMap &operator=(FileMap &&other) noexcept;
    FileMap(const FileMap &) = delete;
    FileMap &operator=(const FileMap &) = delete;

    // Opens `path` for reading and writing, creating it when missing, and maps its
    // first `size` bytes. A shorter file is extended with zero bytes first, so a new
    // file reads as zeros. False with errorString() set when any step fails.
    bool open(const QString &path, std::size_t size);
    void close();

    bool isOpen() const { return m_data != nullptr; }
    // True when open() created the file.
    bool created() const { return m_created; }
    std::uint8_t *data() { return m_data; }
    const std::uint8_t *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    const QString &errorString() const { return m_error; }

private:
    bool fail(const QString &what);

    std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
    bool m_created = false;
    QString m_error;
};

} // namespace qm::filemap
