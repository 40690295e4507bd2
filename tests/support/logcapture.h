/*
 * Installs its static handler as Qt's message handler on construction, and restores the handler it
 * replaced on destruction. A single static pointer names the capture that currently receives
 * lines. One static mutex guards that pointer and every capture's line list, and each reader takes
 * a copy under it.
 */
#pragma once

// Records the log lines of a test while it lives; safe to write from any thread.
// With PassOn the lines also reach the handler that was installed before.

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString text;
        // True when the message context carried a non-null file name.
        bool hasLocation; // the line carried a source file
    };

    enum Mode { Keep, PassOn };

    explicit LogCapture(Mode mode = Keep) : m_passOn(mode == PassOn)
    {
        // The pointer is set before the handler is installed, so the first message already finds a
        // capture.
        QMutexLocker lock(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&mutex());
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy taken under the lock, so callers can iterate without holding it while other
    // threads keep logging.
    QList<Line> lines() const
    {
        QMutexLocker lock(&mutex());
        return m_lines;
    }
    QStringList texts(QtMsgType type) const
    {
        QStringList result;
        for (const Line& line : lines()) {
            if (line.type == type)
                result << line.text;
        }
        return result;
    }
    QStringList critical() const { return texts(QtCriticalMsg); }
    QStringList allTexts() const
    {
        QStringList result;
        for (const Line& line : lines())
            result << line.text;
        return result;
    }
    bool anyWithLocation(QtMsgType type) const
    {
        for (const Line& line : lines()) {
            if (line.type == type && line.hasLocation)
                return true;
        }
        return false;
    }
    // Lines of the given level that start with `prefix`.
    int count(QtMsgType type, const QString& prefix) const
    {
        int n = 0;
        for (const QString& text : texts(type))
            n += text.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        m_lines.clear();
    }

private:
    static QMutex& mutex()
    {
        // A function-local static is built on first use, so the mutex exists however static
        // initialisation is ordered.
        static QMutex m;
        return m;
    }
    static LogCapture*& current()
    {
        static LogCapture* c = nullptr;
        return c;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // The previous handler is called only after the lock is released. A handler that logs
        // again would otherwise lock this non-recursive mutex twice and deadlock.
        QtMessageHandler passTo = nullptr;
        {
            QMutexLocker lock(&mutex());
            if (LogCapture* capture = current()) {
                capture->m_lines.append({type, text, context.file != nullptr});
                // With Keep, or with no handler installed before, passTo stays null and the line
                // goes only into the capture.
                passTo = capture->m_passOn ? capture->m_previous : nullptr;
            }
        }
        if (passTo)
            passTo(type, context, text);
    }

    bool m_passOn;
    QtMessageHandler m_previous = nullptr;
    QList<Line> m_lines;
};
