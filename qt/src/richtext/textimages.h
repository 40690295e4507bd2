#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include <deque>
#include <optional>

#include <sys/types.h>

class QIODevice;

// The pictures that rich text from outside may show. The rich-text gate asks
// for each local file an `<img>` names; this reads it itself, never on the
// GUI thread: opened without blocking, judged on what was opened (a regular
// file of at most fileSizeLimit bytes on a disk file system, a PNG, JPEG, GIF
// or BMP of at most sideLimit × sideLimit pixels by its header). An admitted picture (or one of the
// program's resources) is shown through the image provider
// (TextImageProvider) at a URL that names the size it is decoded at: the size
// it is drawn at, never larger than its own. The provider decodes it off the
// GUI thread when a text shows it, after checking that the file is still the
// one admitted. The GUI thread never opens a file that the controller names.
//
// Qt Quick uploads every occurrence of a picture in a text as a texture of
// the decoded image's size, so what a text costs is each occurrence as
// decoded: the gate counts every one against the text's budget (`Drawn`).
namespace tavrik {

class TextImages
{
public:
    static constexpr qint64 fileSizeLimit = 16 * 1024 * 1024;
    // A picture's own size, as its file has it; how large a text may draw it
    // is richtext::drawnLengthMax.
    static constexpr int sideLimit = 4096;
    // What the pictures of one text may have together: pixels as drawn, and
    // bytes decoded, each occurrence counted, the decoding of each included.
    static constexpr qint64 pixelLimit = 16'000'000;
    static constexpr qint64 byteLimit = 64 * 1024 * 1024;
    // Admitted pictures remembered; the oldest is forgotten first.
    static constexpr qsizetype entryLimit = 4096;
    // The image provider's name in the QML engine.
    static QString providerId() { return QStringLiteral("textimages"); }

    static TextImages& instance();

    // How a picture's decoder reaches a smaller size: while it reads (a PNG of
    // 8-bit colour, not interlaced; an SVG), by reading a half, quarter or
    // eighth and scaling that (JPEG), or by reading the whole picture and
    // scaling it a strip at a time (all others).
    enum class Scaling { WhileReading, FromFraction, AfterReading };

    struct Picture
    {
        QString entry; // the provider's name for it
        QSize size;    // its own
        Scaling scaling = Scaling::AfterReading;
        int bitsPerPixel = 32; // the whole picture as its decoder reads it
        qint64 fileBytes = 0;

        bool operator==(const Picture& other) const;
    };

    // One occurrence of a picture drawn at a size.
    struct Drawn
    {
        QString url;       // the provider's URL of the picture decoded at `decodedSize`
        QSize decodedSize; // the drawn size, never larger than the picture's own
        qint64 bytes = 0;  // the decoded image
        // What decoding it holds at most: the file read, the picture as its
        // decoder reads it, the strips scaled and the image.
        qint64 peakBytes = 0;
    };
    static Drawn drawn(const Picture& picture, QSize size);

    // The local file at `path` as a text may show it, or nothing (the reason
    // logged once for the path).
    std::optional<Picture> admitFile(const QString& path);
    // A picture of the program's resources (":/…"), or nothing (logged once).
    std::optional<Picture> admitResource(const QString& path);

    // The picture of a provider id ("<entry>/<width>x<height>"), decoded at
    // that size (within its own) as a 32-bit image; a null image (logged
    // once) when the entry is unknown or its file is no longer the one admitted.
    QImage decode(const QString& id);

    // Logs a source that draws nothing, once per source and reason (the
    // first few hundred only).
    static void logRefused(const QString& source, const QString& reason);

private:
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        bool operator==(const Identity& other) const;
    };
    struct Entry
    {
        QString key; // in m_ids
        QString path;
        bool resource = false;
        Identity identity;
        Picture picture;
    };
    struct Opened;

    // Opens `path` without blocking and checks what was opened; the reason
    // when it is refused.
    static std::optional<Opened> open(const QString& path, QString* reason);
    // The picture a header describes, its entry not yet named; nothing when
    // it has no size or (unless `anyFormat`) is no PNG, JPEG, GIF or BMP.
    static std::optional<Picture> described(QIODevice* device, qint64 fileBytes, bool anyFormat);
    Picture remembered(const QString& key, const QString& path, bool resource, const Identity& identity,
                       Picture picture);

    QMutex m_mutex;
    QHash<QString, Entry> m_entries; // by entry name
    QHash<QString, QString> m_ids;   // path and identity -> entry name
    std::deque<QString> m_order;     // entry names, oldest first
    quint64 m_nextId = 1;
};

} // namespace tavrik
