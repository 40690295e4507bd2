#include "richtext/textimages.h"

#include "core/log.h"
#include "core/textcut.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <utility>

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

const QString notRegular = QStringLiteral("keine reguläre Datei bis %1 MiB auf einem Datenträger")
                               .arg(TextImages::fileSizeLimit / (1024 * 1024));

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

const QString changedSince = QStringLiteral("Datei seit der Prüfung geändert");

// The bytes of an image of `size` at `bitsPerPixel`, its lines aligned as QImage aligns them.
qint64 imageBytes(QSize size, int bitsPerPixel)
{
    return (qint64(size.width()) * bitsPerPixel + 31) / 32 * 4 * size.height();
}

// What a decoder keeps of its own while it reads (zlib's window, libpng's and
// libjpeg's rows and tables).
constexpr qint64 decoderBytes = 1024 * 1024;

// Source rows a strip takes at least: the strips of a picture scaled after
// reading hold a few hundred kilobytes at a time.
constexpr int stripRows = 64;

// The rows of the whole picture in one strip, at most.
int sourceRowsPerStrip(QSize whole, QSize size)
{
    return stripRows + (whole.height() + size.height() - 1) / size.height() + 1;
}

// The fraction of its size a JPEG is read at before it is scaled to `size`:
// it is reduced by a half, a quarter or an eighth as far as it stays at
// least that large.
int jpegFraction(QSize whole, QSize size)
{
    const int ratio = std::min(whole.width() / size.width(), whole.height() / size.height());
    return ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
}

QImage::Format shownFormat(const QImage& image)
{
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// `whole` scaled down to `size` a strip of rows at a time: only a strip is
// ever held in 32 bits besides the result, whatever the picture's own format.
QImage scaledInStrips(const QImage& whole, QSize size)
{
    QImage result(size, shownFormat(whole));
    if (result.isNull())
        return {};
    const int rowsPerStrip = std::max(1, int(qint64(stripRows) * size.height() / whole.height()));
    for (int row = 0; row < size.height(); row += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, size.height() - row);
        const int top = int(qint64(row) * whole.height() / size.height());
        const int bottom = std::max(top + 1, int(qint64(row + rows) * whole.height() / size.height()));
        QImage strip(whole.constScanLine(top), whole.width(), bottom - top, whole.bytesPerLine(), whole.format());
        if (whole.colorCount() > 0)
            strip.setColorTable(whole.colorTable());
        const QImage scaled = strip.convertToFormat(result.format())
                                  .scaled(size.width(), rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.size() != QSize(size.width(), rows))
            return {};
        for (int line = 0; line < rows; ++line)
            std::memcpy(result.scanLine(row + line), scaled.constScanLine(line), size_t(result.bytesPerLine()));
    }
    return result;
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

bool TextImages::Picture::operator==(const Picture& other) const
{
    return size == other.size && scaling == other.scaling && bitsPerPixel == other.bitsPerPixel
           && fileBytes == other.fileBytes;
}

std::optional<TextImages::Picture> TextImages::described(QIODevice* device, qint64 fileBytes, bool anyFormat)
{
    // A PNG's header: bit depth at 24, colour type at 25, interlacing at 28.
    const QByteArray start = device->peek(29);
    QImageReader reader(device);
    const QByteArray format = reader.format().toLower();
    if (!anyFormat && !allowedFormats().contains(format))
        return std::nullopt;
    Picture picture;
    picture.size = reader.size();
    if (!picture.size.isValid() || picture.size.isEmpty())
        return std::nullopt;
    picture.fileBytes = fileBytes;
    const QImage::Format read = reader.imageFormat();
    if (read != QImage::Format_Invalid)
        picture.bitsPerPixel = std::max(1, int(QImage::toPixelFormat(read).bitsPerPixel()));
    if (format == "png") {
        const bool eightBitColour = start.size() == 29 && start.at(24) == 8
                                    && (start.at(25) == 2 || start.at(25) == 4 || start.at(25) == 6);
        if (eightBitColour && start.at(28) == 0)
            picture.scaling = Scaling::WhileReading;
    } else if (format == "jpeg" || format == "jpg") {
        picture.scaling = Scaling::FromFraction;
    } else if (format == "svg" || format == "svgz") {
        picture.scaling = Scaling::WhileReading;
    }
    return picture;
}

TextImages::Drawn TextImages::drawn(const Picture& picture, QSize size)
{
    const QSize own = picture.size;
    Drawn drawn;
    drawn.decodedSize = QSize(std::clamp(size.width(), 1, own.width()), std::clamp(size.height(), 1, own.height()));
    drawn.url = QStringLiteral("image://%1/%2/%3x%4")
                    .arg(providerId(), picture.entry)
                    .arg(drawn.decodedSize.width())
                    .arg(drawn.decodedSize.height());
    drawn.bytes = imageBytes(drawn.decodedSize, 32);
    // What the decoder holds besides the file and the image.
    qint64 reading = 0;
    if (drawn.decodedSize == own) {
        // Read whole; converted to 32 bits when it is not.
        reading = picture.bitsPerPixel == 32 ? 0 : imageBytes(own, picture.bitsPerPixel);
    } else {
        switch (picture.scaling) {
        case Scaling::WhileReading:
            reading = imageBytes(QSize(own.width(), 2), 64);
            break;
        case Scaling::FromFraction: {
            // The fraction read, and its scaled copy before it becomes 32 bits.
            const int fraction = jpegFraction(own, drawn.decodedSize);
            const QSize part((own.width() + fraction - 1) / fraction, (own.height() + fraction - 1) / fraction);
            reading = 2 * imageBytes(part, 32);
            break;
        }
        case Scaling::AfterReading:
            // The whole picture as read, and a strip in 32 bits with its scaled rows.
            reading = imageBytes(own, picture.bitsPerPixel)
                      + 2 * imageBytes(QSize(own.width(), sourceRowsPerStrip(own, drawn.decodedSize)), 32);
            break;
        }
    }
    drawn.peakBytes = picture.fileBytes + decoderBytes + reading + drawn.bytes;
    return drawn;
}

TextImages::Picture TextImages::remembered(const QString& key, const QString& path, bool resource,
                                           const Identity& identity, Picture picture)
{
    QMutexLocker lock(&m_mutex);
    QString entry = m_ids.value(key);
    if (entry.isEmpty()) {
        entry = QString::number(m_nextId++);
        picture.entry = entry;
        m_entries.insert(entry, {key, path, resource, identity, picture});
        m_ids.insert(key, entry);
        m_order.push_back(entry);
        while (m_order.size() > std::size_t(entryLimit)) {
            m_ids.remove(m_entries.take(m_order.front()).key);
            m_order.pop_front();
        }
    }
    picture.entry = entry;
    return picture;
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
    const Identity& identity = opened->identity;
    const std::optional<Picture> picture = described(&file, identity.size, false);
    if (!picture) {
        logRefused(path, QStringLiteral("kein PNG, JPEG, GIF oder BMP"));
        return std::nullopt;
    }
    if (picture->size.width() > sideLimit || picture->size.height() > sideLimit) {
        logRefused(path, QStringLiteral("größer als %1 × %1 Pixel").arg(sideLimit));
        return std::nullopt;
    }
    const QString key = QStringLiteral("%1:%2:%3:%4:%5:%6")
                            .arg(path)
                            .arg(quint64(identity.device))
                            .arg(quint64(identity.inode))
                            .arg(qint64(identity.size))
                            .arg(identity.modified)
                            .arg(identity.changed);
    return remembered(key, path, false, identity, *picture);
}

std::optional<TextImages::Picture> TextImages::admitResource(const QString& path)
{
    QFile file(path);
    // Resources live in the program: opening one reads no file system.
    if (!path.startsWith(u':') || !file.open(QIODevice::ReadOnly)) {
        logRefused(path, QStringLiteral("keine Ressource des Programms"));
        return std::nullopt;
    }
    const std::optional<Picture> picture = described(&file, file.size(), true);
    if (!picture || picture->size.width() > sideLimit || picture->size.height() > sideLimit) {
        logRefused(path, QStringLiteral("kein Bild bis %1 × %1 Pixel").arg(sideLimit));
        return std::nullopt;
    }
    return remembered(QStringLiteral("qrc\n") + path, path, true, {}, *picture);
}

QImage TextImages::decode(const QString& id)
{
    // "<entry>/<width>x<height>"
    const qsizetype slash = id.indexOf(u'/');
    const QStringList sides = id.mid(slash + 1).split(u'x');
    bool widthRead = false;
    bool heightRead = false;
    const QSize size = sides.size() == 2 ? QSize(sides.at(0).toInt(&widthRead), sides.at(1).toInt(&heightRead)) : QSize();
    Entry entry;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = slash > 0 && widthRead && heightRead && !size.isEmpty() ? m_entries.constFind(id.left(slash))
                                                                                    : m_entries.cend();
        if (found == m_entries.cend()) {
            logRefused(id, QStringLiteral("unbekanntes Bild"));
            return {};
        }
        entry = *found;
    }
    QByteArray bytes;
    if (entry.resource) {
        QFile file(entry.path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    } else {
        QString reason;
        const std::optional<Opened> opened = open(entry.path, &reason);
        if (!opened || !(opened->identity == entry.identity)) {
            logRefused(entry.path, opened ? changedSince : reason);
            return {};
        }
        bytes = opened->readAll(entry.identity.size);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<Picture> now = described(&buffer, bytes.size(), entry.resource);
    if (!now || !(*now == entry.picture)) {
        logRefused(entry.path, changedSince);
        return {};
    }
    const QSize wanted = drawn(entry.picture, size).decodedSize;
    const bool scaledOnReading = wanted != entry.picture.size && entry.picture.scaling != Scaling::AfterReading;
    buffer.seek(0);
    QImageReader reader(&buffer);
    if (scaledOnReading)
        reader.setScaledSize(wanted);
    QImage image = reader.read();
    const QString unreadable = QStringLiteral("nicht lesbar: %1").arg(reader.errorString());
    bytes = QByteArray();
    if (!image.isNull() && image.size() != wanted && !scaledOnReading && image.size() == entry.picture.size)
        image = scaledInStrips(std::exchange(image, QImage()), wanted);
    if (image.isNull() || image.size() != wanted) {
        logRefused(entry.path, unreadable);
        return {};
    }
    const QImage::Format format = shownFormat(image);
    return image.format() == format ? image : std::move(image).convertToFormat(format);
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
