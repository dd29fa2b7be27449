/*
 * Writes an encrypted zip file straight through libarchive, so that a test can choose entry names
 * and contents freely. One write handle takes the format, the encryption and the password before
 * the file is opened. After that each entry goes in as a header followed by its bytes, and closing
 * the handle completes the archive.
 */
#include "platform/archive/tests/archivesupport.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

namespace qm::archive::test {

void writeArchive(const QString &path, const QString &password, const QList<Entry> &entries)
{
    struct archive *handle = archive_write_new();
    archive_write_set_format_zip(handle);
    archive_write_set_options(handle, "zip:encryption=aes256");
    archive_write_set_passphrase(handle, password.toUtf8().constData());
    ASSERT_EQ(archive_write_open_filename(handle, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const Entry &entry : entries) {
        // The size has to be set before the header is written, since the data follows it at once.
        // The header object is needed only for that call and is freed in every pass.
        archive_entry *header = archive_entry_new();
        archive_entry_set_pathname_utf8(header, entry.name.toUtf8().constData());
        archive_entry_set_filetype(header, AE_IFREG);
        archive_entry_set_perm(header, 0644);
        archive_entry_set_size(header, entry.content.size());
        EXPECT_EQ(archive_write_header(handle, header), ARCHIVE_OK) << entry.name.toStdString();
        archive_entry_free(header);
        archive_write_data(handle, entry.content.constData(), size_t(entry.content.size()));
    }
    EXPECT_EQ(archive_write_close(handle), ARCHIVE_OK);
    archive_write_free(handle);
}

} // namespace qm::archive::test
