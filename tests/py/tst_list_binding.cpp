/*
 * Exercises the Python bindings of several list classes through one shared Python `harness` and
 * one setup per list kind. The setup is run after the harness, so it can override `new_list`,
 * `reorder` and `replace`. Data functions give one row per kind, and `init` runs that row's setup.
 * The tests check the index rules, `remove` and `len`, which print to stdout (captured by
 * redirecting the file descriptor), copies versus references, elements held across list changes,
 * and whether the owner's lock is held during copies. The `_list_probe` module binds a `Probe`
 * list owned by C++ under a `QRecursiveMutex`.
 */
#include "pyhost.h"
#include "py/qlistbinding.h"
#include "py/types.h"

#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <future>
#include <unistd.h>

namespace py = pybind11;

namespace {

// The list classes under test. Each row's Python code defines the list class
// `List` and `make(key)`, `key_of(element)`, `set_key(element, key)`; it may
// replace the harness's `new_list()`, `reorder(lst)` and `replace(lst)`.
struct ListKind
{
    const char* name;
    const char* setup;
};

const ListKind listKinds[] = {
    {"ChangelogEntryVector", R"(
from tavrik.shell import ChangelogEntryVector as List, ChangelogEntry, Shell
def make(key):
    entry = ChangelogEntry(Shell)
    entry.name = key
    return entry
key_of = lambda entry: entry.name
def set_key(entry, key): entry.name = key
)"},
    // A copy of the Shell's changelog as the controller reads it: its
    // elements are made when first used.
    {"Shell.changelogs as read", R"(
from tavrik.shell import ChangelogEntryVector as List, ChangelogEntry, Shell
def make(key):
    entry = ChangelogEntry(Shell)
    entry.name = key
    return entry
key_of = lambda entry: entry.name
def set_key(entry, key): entry.name = key
def filled(*keys):
    stored = List()
    for key in keys:
        stored.append(make(key))
    Shell.changelogs = stored
    return Shell.changelogs
)"},
    {"ChartMetaDataList", R"(
from tavrik.chart import ChartMetaDataList as List, ChartMetaData
make = lambda key: ChartMetaData(key, '', '', '', 0)
key_of = lambda data: data.name
def set_key(data, key): data.name = key
)"},
    // The Chart's own catalogue, edited under the Chart's lock.
    {"Chart.meta_data_list", R"(
from tavrik.chart import ChartMetaDataList as List, ChartMetaData, Chart
make = lambda key: ChartMetaData(key, '', '', '', 0)
key_of = lambda data: data.name
def set_key(data, key): data.name = key
def new_list():
    Chart.meta_data_list = List()
    return Chart.meta_data_list
reorder = lambda lst: Chart.sort_and_emit_meta_data_list_changed()
def replace(lst):
    Chart.meta_data_list = List()
    return lst
)"},
    // A list that a backend owns and hands out by reference.
    {"owned ProbeList", R"(
import _list_probe
from _list_probe import ProbeList as List
def make(key):
    probe = _list_probe.Probe()
    probe.text = key
    return probe
key_of = lambda probe: probe.text
def set_key(probe, key): probe.text = key
def new_list():
    _list_probe.clear_owned()
    return _list_probe.owned
reorder = lambda lst: _list_probe.sort_owned()
def replace(lst):
    _list_probe.replace_owned()
    return lst
)"},
};

// Defaults for every kind. The default `reorder` reverses the list in place through item
// assignment, and `outcome` turns an expected error into "Type: message".
const char harness[] = R"(
def new_list():
    return List()
def filled(*keys):
    lst = new_list()
    for key in keys:
        lst.append(make(key))
    return lst
def keys(lst):
    return [key_of(element) for element in lst]
def reorder(lst):
    items = [lst[i] for i in range(lst.size())]
    for i, element in enumerate(reversed(items)):
        lst[i] = element
def replace(lst):
    return List()
def outcome(call):
    try:
        return repr(call())
    except (IndexError, ValueError, TypeError) as error:
        return type(error).__name__ + ': ' + str(error)
)";

// A plain value type with a list that an owner edits under its lock. Copies
// and assignments note whether that lock was held by the thread doing them.
QRecursiveMutex* watchedLock = nullptr;
QList<bool> lockHeldAtCopy;

void noteOwnerLock()
{
    if (!watchedLock)
        return;
    // The lock is tried from another thread, because a `QRecursiveMutex` held by this thread would
    // let this thread lock it again and so always look free.
    const bool free = std::async(std::launch::async, [] {
                          const bool locked = watchedLock->tryLock();
                          if (locked)
                              watchedLock->unlock();
                          return locked;
                      }).get();
    // Records true when the lock was held by someone at the moment of the copy.
    lockHeldAtCopy << !free;
}

struct Probe
{
    QString text;
    Probe() = default;
    explicit Probe(const QString& text) : text(text) {}
    // Copy construction and copy assignment each add one entry to `lockHeldAtCopy` while a lock is
    // watched.
    Probe(const Probe& other) : text(other.text) { noteOwnerLock(); }
    Probe& operator=(const Probe& other)
    {
        text = other.text;
        noteOwnerLock();
        return *this;
    }
    bool operator==(const Probe& other) const { return text == other.text; }
};

struct ProbeOwner
{
    QRecursiveMutex mutex;
    tavrik::ElementList<Probe> list{&mutex};
} owner;

void bindProbeModule()
{
    // `PyModule_New` returns a new reference, which `reinterpret_steal` takes over without adding
    // one.
    auto module = py::reinterpret_steal<py::module_>(PyModule_New("_list_probe"));
    bindQListElement<Probe>(module, "Probe").def(py::init<>()).def_readwrite("text", &Probe::text);
    bindQList<Probe>(module, "ProbeList");
    // Exposed by reference, so Python edits `owner.list` itself and Python does not own it.
    module.attr("owned") = py::cast(&owner.list, py::return_value_policy::reference);
    module.def("clear_owned", [] {
        QMutexLocker lock(&owner.mutex);
        owner.list.clear();
    });
    module.def("sort_owned", [] {
        QMutexLocker lock(&owner.mutex);
        owner.list.sort([](const Probe& a, const Probe& b) { return a.text > b.text; });
    });
    module.def("replace_owned", [] {
        QMutexLocker lock(&owner.mutex);
        // Replacing assigns a one-element list, so an iterator past position 0 finds nothing more.
        tavrik::ElementList<Probe> fresh;
        fresh.append(Probe(QStringLiteral("neu")));
        owner.list = fresh;
    });
    // Registered in `sys.modules`, so that `import _list_probe` in a setup finds this module.
    py::module_::import("sys").attr("modules")["_list_probe"] = module;
}

// What `run` writes to the process's standard output (printf, not sys.stdout).
QByteArray capturedStdout(const std::function<void()>& run)
{
    QTemporaryFile file;
    if (!file.open())
        qFatal("no temporary file");
    // Flushing before the redirect keeps earlier buffered output out of the file. Flushing after
    // the run makes sure the run's output reaches the file before stdout is restored.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    run();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

} // namespace

class TestListBinding : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // The Python list of texts `expression` gives; a failure is one text.
    QStringList texts(const QString& expression)
    {
        QStringList result;
        const pytest::PyOutcome outcome = py.call([&] {
            for (const py::handle item : py::eval(expression.toStdString(), py.scope()))
                result << QString::fromStdString(item.cast<std::string>());
        });
        // On failure the result is a single description text, so a comparison shows the error.
        return outcome.succeeded() ? result : QStringList{outcome.describe()};
    }

    // One row per list class.
    void listKindRows()
    {
        QTest::addColumn<QString>("setup");
        for (const ListKind& kind : listKinds)
            QTest::newRow(kind.name) << QString::fromLatin1(kind.setup);
    }

private Q_SLOTS:
    void initTestCase() { PY_VERIFY(py.call(bindProbeModule)); }

    void init()
    {
        py.clear();
        // The test without data rows does its own setup, so only the clear happens for it.
        if (!QTest::currentDataTag())
            return;
        QFETCH(QString, setup);
        // The harness comes first, so that the setup's definitions replace its defaults.
        PY_VERIFY(py.exec(QString::fromLatin1(harness) + setup));
    }

    // Item access, `at` and item assignment follow one index rule.
    void indexRule_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("read");  // key read, or the error
        QTest::addColumn<QStringList>("after"); // keys after assigning make('z') there

        const QStringList abc{"a", "b", "c"};
        // For three elements, valid indices are 0 to 2 and -1 to -3.
        const QString notInThree = QStringLiteral("IndexError: Ungültiger Index %1. Gültige Indices sind 0...2 (-1...-3).\n");
        for (const ListKind& kind : listKinds) {
            const auto row = [&](const char* name, int size, const char* index, const QString& read, const QStringList& after) {
                QTest::addRow("%s: %s", kind.name, name) << QString::fromLatin1(kind.setup) << size << index << read << after;
            };
            row("0", 3, "0", "'a'", {"z", "b", "c"});
            row("-1 is the last", 3, "-1", "'c'", {"a", "b", "z"});
            row("-len is the first", 3, "-3", "'a'", {"z", "b", "c"});
            row("-len-1", 3, "-4", notInThree.arg(-4), abc);
            row("len", 3, "3", notInThree.arg(3), abc);
            row("0 of an empty list", 0, "0", "IndexError: Ungültiger Index 0. Die Liste ist leer.\n", {});
            // A float index is a TypeError; only the prefix is compared.
            row("float", 3, "1.0", "TypeError: ", abc);
        }
    }

    void indexRule()
    {
        QFETCH(int, size);
        QFETCH(QString, index);
        QFETCH(QString, read);
        QFETCH(QStringList, after);
        // `'abc'[:size]` fills the list with the first `size` keys, so size 0 gives an empty list.
        PY_VERIFY(py.exec(QStringLiteral("lst = filled(*'abc'[:%1])\nI = %2").arg(size).arg(index)));
        const QStringList outcomes = texts(
            "[outcome(lambda: key_of(lst[I])), outcome(lambda: key_of(lst.at(I))), outcome(lambda: lst.__setitem__(I, make('z')))]");
        // A successful assignment returns None. A failing one raises the same error as reading the
        // element.
        const QString write = read.startsWith(QLatin1String("'")) ? QStringLiteral("None") : read;
        for (const QString& outcome : {outcomes[0], outcomes[1]}) {
            QVERIFY2(read == QLatin1String("TypeError: ") ? outcome.startsWith(read) : outcome == read, qPrintable(outcome));
        }
        QVERIFY2(write == QLatin1String("TypeError: ") ? outcomes[2].startsWith(write) : outcomes[2] == write,
                 qPrintable(outcomes[2]));
        QCOMPARE(texts("keys(lst)"), after);
    }

    void removeTakesTheFirstEqualElement_data() { listKindRows(); }

    void removeTakesTheFirstEqualElement()
    {
        PY_VERIFY(py.exec("lst = filled('a', 'a')"));
        // Removing prints the sizes before and after and the list's address.
        const QByteArray printed = capturedStdout([&] { PY_VERIFY(py.exec("lst.remove(make('a'))")); });
        const QRegularExpressionMatch removed =
            QRegularExpression(QStringLiteral("^Element entfernt \\(prev: 2, after: 1, Adresse: (0x[0-9a-f]+)\\)\n$"))
                .match(QString::fromLatin1(printed));
        QVERIFY2(removed.hasMatch(), printed.constData());
        QCOMPARE(texts("keys(lst)"), QStringList{"a"});

        // The address is the list's own: len() names the same one.
        const QByteArray length = capturedStdout([&] { QCOMPARE(py.eval("len(lst)").value, QStringLiteral("1")); });
        QCOMPARE(QString::fromLatin1(length), QStringLiteral("aktuelle len: 1, Adresse: %1\n").arg(removed.captured(1)));

        // With 'b' between the two, only the first 'a' is removed, leaving b, a.
        PY_VERIFY(py.exec("lst = filled('a', 'b', 'a')\nlst.remove(make('a'))"));
        QCOMPARE(texts("keys(lst)"), (QStringList{"b", "a"}));

        const QByteArray missing = capturedStdout([&] {
            QCOMPARE(texts("[outcome(lambda: lst.remove(make('x')))]"), QStringList{"ValueError: Element nicht vorhanden"});
        });
        // A missing element raises ValueError, prints nothing and leaves the list unchanged.
        QCOMPARE(missing, QByteArray());
        QCOMPARE(texts("keys(lst)"), (QStringList{"b", "a"}));
    }

    void truthPrintsNothingLengthPrints_data() { listKindRows(); }

    void truthPrintsNothingLengthPrints()
    {
        PY_VERIFY(py.exec("empty = new_list()"));
        QByteArray printed = capturedStdout([&] {
            // Truth tests and `size()` print nothing; only `len()` prints.
            QCOMPARE(py.eval("(bool(empty), 'leer' if not empty else 'voll', empty.size())").value,
                     QStringLiteral("(False, 'leer', 0)"));
        });
        QCOMPARE(printed, QByteArray());
        printed = capturedStdout([&] { QCOMPARE(py.eval("len(empty)").value, QStringLiteral("0")); });
        QVERIFY2(QRegularExpression(QStringLiteral("^aktuelle len: 0, Adresse: 0x[0-9a-f]+\n$"))
                     .match(QString::fromLatin1(printed))
                     .hasMatch(),
                 printed.constData());
        QCOMPARE(py.eval("bool(filled('a'))").value, QStringLiteral("True"));
    }

    // Access and `at` hand out copies; iteration hands out the stored elements.
    void copiesAndReferences_data() { listKindRows(); }

    void copiesAndReferences()
    {
        // `append` stores a copy, so renaming `appended` afterwards is lost. `lst[0]` and `at(-1)`
        // also hand out copies, so those renames are lost too. Only iteration edits the stored
        // elements, which gives a! and b!.
        PY_VERIFY(py.exec(R"(
            lst = filled('a')
            appended = make('b')
            lst.append(appended)
            set_key(appended, 'b geändert')
            set_key(lst[0], 'a über Zugriff')
            set_key(lst.at(-1), 'b über at')
            for element in lst:
                set_key(element, key_of(element) + '!')
            copies_are_new = lst[0] is not lst[0]
            iteration_is_stable = next(iter(lst)) is next(iter(lst))
        )"));
        QCOMPARE(texts("keys(lst)"), (QStringList{"a!", "b!"}));
        QCOMPARE(py.eval("(copies_are_new, iteration_is_stable)").value, QStringLiteral("(True, True)"));
    }

    // An element Python holds outlives whatever happens to its list, and an
    // iterator walks on by position through the list as it now stands.
    void heldElementsStayValid_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("rest");

        // A list of Python's own keeps, reversed and without 'b', its elements
        // from the second on; a backend's list was replaced by a shorter one.
        QStringList reversedRest;
        // Python-owned lists grow to 103 elements, are reversed to n099 … n000, c, b, a, and lose
        // b. `walking` had read position 0, so it goes on from n098 down to n000, then c and a.
        for (int i = 98; i >= 0; --i)
            reversedRest << QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0'));
        reversedRest << QStringLiteral("c") << QStringLiteral("a");
        const QList<QByteArray> ownedByPython{"ChangelogEntryVector", "Shell.changelogs as read", "ChartMetaDataList"};
        for (const ListKind& kind : listKinds) {
            QTest::newRow(kind.name) << QString::fromLatin1(kind.setup)
                                     << (ownedByPython.contains(kind.name) ? reversedRest : QStringList());
        }
    }

    void heldElementsStayValid()
    {
        // The rest of the walk is read after the garbage collector has run, so that elements kept
        // alive only by the iterator are tested.
        PY_VERIFY(py.exec(R"(
            import gc
            lst = filled('a', 'b', 'c')
            held = next(iter(lst))
            walking = iter(lst)
            next(walking)
            for i in range(100):
                lst.append(make('n%03d' % i))
            reorder(lst)
            lst.remove(make('b'))
            lst = replace(lst)
            gc.collect()
            set_key(held, 'gehalten')
            rest = [key_of(element) for element in walking]

            # Growing a list while iterating it ends.
            growing = filled('x')
            for element in growing:
                if growing.size() < 10:
                    growing.append(make(key_of(element) + 'x'))
        )"));
        QFETCH(QStringList, rest);
        QCOMPARE(py.eval("key_of(held)").value, QStringLiteral("'gehalten'"));
        QCOMPARE(texts("rest"), rest);
        // Iteration sees the appended elements and stops once the list reaches 10.
        QCOMPARE(py.eval("growing.size()").value, QStringLiteral("10"));
    }

    void ownedListIsEditedUnderItsOwnersLock()
    {
        // This test has no data rows, so `init` ran no setup. The probe kind is looked up by name
        // and set up here.
        const ListKind* probe = std::find_if(std::begin(listKinds), std::end(listKinds),
                                             [](const ListKind& kind) { return qstrcmp(kind.name, "owned ProbeList") == 0; });
        PY_VERIFY(py.exec(QString::fromLatin1(harness) + QString::fromLatin1(probe->setup)));
        PY_VERIFY(py.exec("lst = filled('a')\np = make('b')\nmine = List()"));
        // Watching is switched on only now, so the setup's own copies are not recorded.
        watchedLock = &owner.mutex;
        lockHeldAtCopy.clear();
        PY_VERIFY(py.exec("lst.append(p)\nlst[0] = p\nlst.at(0)\nlst[1]"));
        const QList<bool> owned = lockHeldAtCopy;
        lockHeldAtCopy.clear();
        PY_VERIFY(py.exec("mine.append(p)"));
        watchedLock = nullptr;
        // Copies made by `append`, by item assignment, by `at` and by item access on the owned
        // list each run under the owner's lock.
        QCOMPARE(owned, (QList<bool>{true, true, true, true}));
        // A list that Python owns makes its copy without that lock.
        QCOMPARE(lockHeldAtCopy, QList<bool>{false});
    }
};

QTEST_MAIN(TestListBinding)
#include "tst_list_binding.moc"
