#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include <deque>
#include <optional>

#include <sys/types.h>

// The pictures that rich text from outside may show. The rich-text gate asks
// for each local file an `<img>` names; this reads it itself, never on the
// GUI thread: opened without blocking, judged on what was opened (a regular
// file of at most 16 MiB on a disk file system, a PNG, JPEG, GIF or BMP of at
// most 4096 × 4096 pixels by its header). An admitted picture gets a URL of
// the image provider (TextImageProvider), which decodes it off the GUI
// thread when a text shows it, after checking that the file is still the one
// admitted. The GUI thread never opens a file that the controller names.
namespace tavrik {

class TextImages
{
public:
    static constexpr qint64 fileSizeLimit = 16 * 1024 * 1024;
    static constexpr int sideLimit = 4096;
    // What the pictures of one text may have together.
    static constexpr qint64 pixelLimit = 16'000'000;
    // Admitted pictures remembered; the oldest is forgotten first.
    static constexpr qsizetype entryLimit = 4096;
    // The image provider's name in the QML engine.
    static QString providerId() { return QStringLiteral("textimages"); }

    static TextImages& instance();

    struct Picture
    {
        QString url;
        QSize size;
    };

    // The local file at `path` as a text may show it, or nothing (the reason
    // logged once for the path).
    std::optional<Picture> admitFile(const QString& path);
    // A picture of the program's resources (":/…"), or nothing (logged once).
    std::optional<Picture> admitResource(const QString& path);

    // The picture of a provider URL's id, decoded; a null image (logged once)
    // when the id is unknown or its file is no longer the one admitted.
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
        Identity identity;
        QSize size;
    };
    struct Opened;

    // Opens `path` without blocking and checks what was opened; the reason
    // when it is refused.
    static std::optional<Opened> open(const QString& path, QString* reason);

    QMutex m_mutex;
    QHash<QString, Entry> m_entries; // by id
    QHash<QString, QString> m_ids;   // path and identity -> id
    std::deque<QString> m_order;     // ids, oldest first
    quint64 m_nextId = 1;
};

} // namespace tavrik
