#include "richtext/textimages.h"

#include "core/log.h"
#include "core/textcut.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMutexLocker>
#include <QSet>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tavrik {

struct TextImages::Opened
{
    int fd = -1;
    Identity identity;

    Opened(int descriptor, const Identity& id) : fd(descriptor), identity(id) {}
    Opened(Opened&& other) noexcept : fd(std::exchange(other.fd, -1)), identity(other.identity) {}
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    Opened& operator=(Opened&&) = delete;
    ~Opened()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // At most `limit` bytes from the start; what a regular file of that size holds.
    QByteArray readAll(qint64 limit) const
    {
        QByteArray bytes(limit, Qt::Uninitialized);
        qint64 done = 0;
        while (done < limit) {
            const ssize_t got = ::pread(fd, bytes.data() + done, size_t(limit - done), done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        bytes.truncate(done);
        return bytes;
    }
};

namespace {

const QString notRegular = QStringLiteral("keine reguläre Datei bis 16 MiB auf einem Datenträger");

// The file systems of disks and of memory: no procfs, sysfs or other view of
// the kernel, no network or FUSE file system that could keep a read waiting.
bool onDiskFileSystem(int fd)
{
    struct statfs fileSystem {};
    if (::fstatfs(fd, &fileSystem) != 0)
        return false;
    switch (static_cast<unsigned long>(fileSystem.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2, ext3, ext4
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case MSDOS_SUPER_MAGIC: // vfat
    case 0x2011BAB0:        // exfat
    case F2FS_SUPER_MAGIC:
    case SQUASHFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case ISOFS_SUPER_MAGIC:
    case 0x24051905: // ubifs
    case JFFS2_SUPER_MAGIC:
    case 0x5346544e: // ntfs
        return true;
    default:
        return false;
    }
}

QSet<QByteArray> allowedFormats() { return {"png", "jpeg", "jpg", "gif", "bmp"}; }

// The format and size a picture's header gives; an invalid size when it is
// none of the allowed formats.
std::pair<QByteArray, QSize> header(QIODevice* device)
{
    QImageReader reader(device);
    const QByteArray format = reader.format().toLower();
    if (!allowedFormats().contains(format))
        return {format, QSize()};
    return {format, reader.size()};
}

} // namespace

bool TextImages::Identity::operator==(const Identity& other) const
{
    return device == other.device && inode == other.inode && size == other.size && modified == other.modified
           && changed == other.changed;
}

TextImages& TextImages::instance()
{
    static TextImages images;
    return images;
}

std::optional<TextImages::Opened> TextImages::open(const QString& path, QString* reason)
{
    const QByteArray encoded = QFile::encodeName(path);
    // A look before the open spares devices an open; the open itself is judged after.
    struct stat before {};
    if (path.isEmpty() || ::stat(encoded.constData(), &before) != 0 || !S_ISREG(before.st_mode)) {
        *reason = notRegular;
        return std::nullopt;
    }
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = notRegular;
        return std::nullopt;
    }
    struct stat status {};
    Opened opened(fd, {});
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0
        || status.st_size > fileSizeLimit || !onDiskFileSystem(fd)) {
        *reason = notRegular;
        return std::nullopt;
    }
    opened.identity = {status.st_dev, status.st_ino, status.st_size,
                       qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                       qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
    return opened;
}

std::optional<TextImages::Picture> TextImages::admitFile(const QString& path)
{
    QString reason;
    const std::optional<Opened> opened = open(path, &reason);
    if (!opened) {
        logRefused(path, reason);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(opened->fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        logRefused(path, notRegular);
        return std::nullopt;
    }
    const auto [format, size] = header(&file);
    if (!size.isValid() || size.isEmpty()) {
        logRefused(path, QStringLiteral("kein PNG, JPEG, GIF oder BMP"));
        return std::nullopt;
    }
    if (size.width() > sideLimit || size.height() > sideLimit) {
        logRefused(path, QStringLiteral("größer als %1 × %1 Pixel").arg(sideLimit));
        return std::nullopt;
    }

    const Identity& identity = opened->identity;
    const QString key = QStringLiteral("%1:%2:%3:%4:%5:%6")
                            .arg(path)
                            .arg(quint64(identity.device))
                            .arg(quint64(identity.inode))
                            .arg(qint64(identity.size))
                            .arg(identity.modified)
                            .arg(identity.changed);
    QMutexLocker lock(&m_mutex);
    QString id = m_ids.value(key);
    if (id.isEmpty()) {
        id = QString::number(m_nextId++);
        m_entries.insert(id, {key, path, identity, size});
        m_ids.insert(key, id);
        m_order.push_back(id);
        while (m_order.size() > std::size_t(entryLimit)) {
            m_ids.remove(m_entries.take(m_order.front()).key);
            m_order.pop_front();
        }
    }
    return Picture{QStringLiteral("image://%1/%2").arg(providerId(), id), size};
}

std::optional<TextImages::Picture> TextImages::admitResource(const QString& path)
{
    QFile file(path);
    // Resources live in the program: opening one reads no file system.
    if (!path.startsWith(u':') || !file.open(QIODevice::ReadOnly)) {
        logRefused(path, QStringLiteral("keine Ressource des Programms"));
        return std::nullopt;
    }
    const QSize size = QImageReader(&file).size();
    if (!size.isValid() || size.width() > sideLimit || size.height() > sideLimit) {
        logRefused(path, QStringLiteral("kein Bild bis %1 × %1 Pixel").arg(sideLimit));
        return std::nullopt;
    }
    return Picture{QStringLiteral("qrc") + path, size};
}

QImage TextImages::decode(const QString& id)
{
    Entry entry;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_entries.constFind(id);
        if (found == m_entries.cend()) {
            logRefused(id, QStringLiteral("unbekanntes Bild"));
            return {};
        }
        entry = *found;
    }
    QString reason;
    const std::optional<Opened> opened = open(entry.path, &reason);
    if (!opened || !(opened->identity == entry.identity)) {
        logRefused(entry.path, opened ? QStringLiteral("Datei seit der Prüfung geändert") : reason);
        return {};
    }
    QByteArray bytes = opened->readAll(entry.identity.size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (header(&buffer).second != entry.size) {
        logRefused(entry.path, QStringLiteral("Datei seit der Prüfung geändert"));
        return {};
    }
    buffer.seek(0);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull() || image.size() != entry.size) {
        logRefused(entry.path, QStringLiteral("nicht lesbar: %1").arg(reader.errorString()));
        return {};
    }
    return image;
}

void TextImages::logRefused(const QString& source, const QString& reason)
{
    constexpr qsizetype loggedLimit = 256;
    static QMutex mutex;
    static QSet<QString> logged;
    // A data: URL can be megabytes long: its start names it well enough.
    const QString shown = cutText(source, 200);
    QMutexLocker lock(&mutex);
    const QString key = reason + u'\n' + shown;
    if (logged.size() > loggedLimit || logged.contains(key))
        return;
    logged.insert(key);
    if (logged.size() > loggedLimit) {
        logWarningStream() << "Weitere nicht gezeigte Bilder werden nicht gemeldet";
        return;
    }
    logWarningStream().noquote() << QStringLiteral("Bild wird nicht gezeigt (%1): %2").arg(reason, shown);
}

} // namespace tavrik
