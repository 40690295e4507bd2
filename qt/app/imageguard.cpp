/*
 * Installs a Qt file-engine handler for the guard's lifetime. For each file name Qt asks about,
 * the handler stats the path. When the path is refused, it returns an engine that behaves like the
 * local one, except that every open for reading fails and the path is logged once. For any other
 * path it returns null, so Qt falls back to its usual engines.
 */
#include "app/imageguard.h"

#include "core/log.h"

#include <QtCore/private/qabstractfileengine_p.h>
#include <QtCore/private/qfsfileengine_p.h>

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <sys/stat.h>

namespace {

// Refused paths are logged once each, up to this many.
constexpr qsizetype loggedPathsLimit = 256;

void logRefusedOnce(const QString& path)
{
    static QMutex mutex;
    static QSet<QString> logged;
    QMutexLocker lock(&mutex);
    // With a limit of 256, the first 256 paths are logged. The 257th is inserted and logs the
    // closing notice instead of its path. From then on the size stays at 257, and every later call
    // returns here.
    if (logged.contains(path) || logged.size() > loggedPathsLimit)
        return;
    logged.insert(path);
    if (logged.size() > loggedPathsLimit) {
        logWarningStream() << "Weitere nicht gelesene Dateien werden nicht gemeldet";
        return;
    }
    logWarningStream() << "Datei wird nicht gelesen (keine reguläre Datei bis 16 MiB):" << path;
}

// The local file engine, except that it opens nothing for reading.
class RefusingEngine : public QFSFileEngine
{
public:
    using QFSFileEngine::QFSFileEngine;

    bool open(QIODevice::OpenMode mode, std::optional<QFile::Permissions> permissions) override
    {
        // A mode with the read bit is refused, ReadWrite included. Any other mode goes to the
        // local engine.
        if (!(mode & QIODevice::ReadOnly))
            return QFSFileEngine::open(mode, permissions);
        logRefusedOnce(fileName(DefaultName));
        setError(QFile::OpenError, QStringLiteral("Keine reguläre Datei bis 16 MiB"));
        return false;
    }
};

} // namespace

class ImageGuard::Handler : public QAbstractFileEngineHandler
{
public:
    QAbstractFileEngine* create(const QString& fileName) const override
    {
        return refused(fileName) ? new RefusingEngine(fileName) : nullptr;
    }
};

ImageGuard::ImageGuard() : m_handler(new Handler) {}

ImageGuard::~ImageGuard() { delete m_handler; }

bool ImageGuard::refused(const QString& path)
{
    // Resources (":/…", "qrc:…") are the resource engine's.
    if (path.isEmpty() || path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:")))
        return false;
    struct stat status {};
    // A path that stat cannot reach returns false, so the normal open fails or succeeds on its
    // own.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (S_ISDIR(status.st_mode))
        return false;
    return !S_ISREG(status.st_mode) || status.st_size > sizeLimit;
}
