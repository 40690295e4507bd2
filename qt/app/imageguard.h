#pragma once

#include <QString>

// Rich and styled text load the images they name through QFile, on the GUI
// thread and without a time limit: a FIFO nobody writes would stop the panel
// for good, and a huge file for a long time. While the guard exists, Qt
// refuses to open for reading any local file that is not a regular file
// (FIFO, socket, device) or is larger than `sizeLimit`; the image then draws
// nothing, and each refused path is logged once as a warning. The panel reads
// nothing else of that kind through Qt: its documents, icons, settings and
// plugins are small regular files or resources.
class ImageGuard
{
public:
    static constexpr qint64 sizeLimit = 16 * 1024 * 1024;

    ImageGuard();
    ~ImageGuard();
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;

    // Whether a read of the local file at `path` is refused; false for a
    // path that does not exist (its open fails by itself).
    static bool refused(const QString& path);

private:
    class Handler;
    Handler* m_handler;
};
