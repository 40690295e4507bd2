#pragma once

// The boundary test host: starts the interpreter the way the program does
// (backends created on the main thread first, the interpreter on a worker
// thread that releases the lock and takes it again per call) and lets a test
// run Python or C++ on that thread and read back what was logged and posted
// to Gui as an exception report.
//
//     class TestX : public QObject {
//         Q_OBJECT
//         pytest::PyHost py;   // one per test program
//     private Q_SLOTS:
//         void init() { py.clear(); }
//         void f() {
//             PY_VERIFY(py.exec("import _tavrik_test as t"));
//             QCOMPARE(py.eval("t.echo_str(42)").value, "'42'");
//             QCOMPARE(py.messages(QtCriticalMsg).size(), 0);
//         }
//     };

#include <pybind11/embed.h>

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>

#include <functional>

namespace pytest {

struct LogEntry
{
    QtMsgType type;
    QString category;
    QString text;
};

// What became of a piece of code run on the worker thread.
struct PyOutcome
{
    bool ok = true;       // nothing escaped the code
    QString errorType;    // of what escaped: the Python class name, or "C++"
    QString errorText;
    QString pendingError; // "Type: text" of a Python error still set afterwards (the host clears it)
    QString value;        // eval(): repr() of the result

    bool succeeded() const { return ok && pendingError.isEmpty(); }
    QString describe() const;
};

class PyHost : public QObject
{
    Q_OBJECT

public:
    // interpreterArguments: the interpreter's argv, as the program passes it.
    explicit PyHost(const QStringList& interpreterArguments = {});
    ~PyHost() override;

    // Python statements (dedented) in the host's namespace, which persists
    // until clear(). A test imports what it needs: `import _tavrik_test as t`.
    PyOutcome exec(const QString& code);
    // A Python expression in that namespace; `value` holds its repr().
    PyOutcome eval(const QString& expression);
    // The repr() of a call's result, or "TypeError: <text>" when it raises one;
    // anything else that goes wrong is described.
    QString reprOrTypeError(const QString& call);
    // C++ on the worker thread with the interpreter lock held.
    PyOutcome call(const std::function<void()>& code);
    // The namespace of exec() and eval(); use it only inside call().
    pybind11::dict scope() const;

    // A file under the working directory (directories created); returns its
    // absolute path. The interpreter's import caches are invalidated.
    QString writeFile(const QString& relativePath, const QString& content);
    // The interpreter's working directory: a fresh temporary folder.
    QString workingDirectory() const;

    QList<LogEntry> logs() const;
    // The texts logged at one level, in order.
    QStringList messages(QtMsgType type) const;
    // Exception reports posted to Gui, in order.
    QList<QVariantMap> reports() const;
    // Forgets logs and reports and starts a fresh namespace.
    void clear();

    QThread* workerThread() { return &m_thread; }

private:
    static void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static void captureLogs();
    void onWorker(const std::function<void()>& work);
    PyOutcome runPython(const std::function<void(PyOutcome&)>& work);

    QTemporaryDir m_directory;
    QString m_previousDirectory;
    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread
    void* m_savedThreadState = nullptr;
    PyObject* m_namespace = nullptr; // a dict; created and dropped with the lock held
    mutable QMutex m_mutex;
    QList<LogEntry> m_logs;
    QList<QVariantMap> m_reports;
};

} // namespace pytest

// Fails the test with the Python error when the code did not succeed.
#define PY_VERIFY(outcomeExpression)                                                                   \
    do {                                                                                               \
        const ::pytest::PyOutcome pyVerifyOutcome = (outcomeExpression);                               \
        QVERIFY2(pyVerifyOutcome.succeeded(), qPrintable(pyVerifyOutcome.describe()));                 \
    } while (false)
