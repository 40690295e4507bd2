/*
 * Builds the Python module tavrik.shell for the page "Updates": the ChangelogEntry element and
 * list types, ShellActionEnum for the page's requests, and the Shell singleton's properties and
 * two console methods. The singleton is exposed once, as the module attribute Shell, with a
 * nodelete holder and a reference return policy, so Python never owns or frees it. ChangelogEntry
 * gets its class first, but its constructors, operators and properties only after ShellClass is
 * registered, because one constructor takes a Shell. Console texts pass through consoleLine, which
 * turns a failed text conversion into the pending Python exception instead of appending.
 */
#include "py/qlistbinding.h"
#include "py/binding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/shell/shell.h"

namespace py = pybind11;

namespace {

// The console lines take only str; the text goes through the shared text
// conversion, and one that cannot be encoded raises its UnicodeEncodeError.
auto consoleLine(void (Shell::*append)(const QString&))
{
    // One helper serves both append_stdout and append_stderr: the lambda captures the
    // member-function pointer and calls it on the bound Shell. pybind11 rejects a text that is not
    // a str with a TypeError before this body runs.
    return [append](Shell& shell, const py::str& text) {
        const QString line = castPy2Qt<QString>(text);
        // castPy2Qt reports a failed conversion by leaving the Python error set rather than
        // throwing; rethrowing here raises that error in the caller, and the return before the
        // append means no partial or empty paragraph reaches the console.
        if (PyErr_Occurred())
            throw py::error_already_set();
        (shell.*append)(line);
    };
}

} // namespace

// tavrik.shell: packages, changelogs and console output of the updates.
void initShellPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    module.doc() = "Software updates: the packages, changelogs and console of the page \"Updates\".";

    // The class object is kept in `entry` so the constructors and properties can be added after
    // ShellClass exists.
    auto entry = bindQListElement<ChangelogEntry>(module, "ChangelogEntry", "One entry of a package's changelog.");
    // The list type wraps ChangelogEntryList, the type Shell.changelogs returns and takes.
    bindQList<ChangelogEntry>(module, "ChangelogEntryVector",
                              "A changelog: its entries in the order shown (Shell.changelogs).");

    // The Python values take their numbers from Shell::ShellAction, which is fixed to int starting
    // at Update = 0, so a number sent from C++ and an enum value compared in Python agree.
    py::enum_<Shell::ShellAction>(module, "ShellActionEnum",
                                  "The page \"Updates\"' requests; shell_action_from_cpp gets one.")
        .value("Update", Shell::Update,
               "\"Suche nach Updates\": search; the result goes to Shell.upgradables; value None")
        .value("Upgrade", Shell::Upgrade, "\"Upgrade durchführen\": install the available updates; value None")
        .value("Changelog", Shell::Changelog,
               "\"Changelog\" in a row of \"Verfügbar\": value the row's changelogAvailable; set Shell.changelogs "
               "before returning")
        .value("LocalChangelog", Shell::LocalChangelog,
               "\"Changelog\" in a row of \"Installiert\": value the row's name2; set Shell.changelogs before "
               "returning")
        .value("ClearCache", Shell::ClearCache, "\"Cache löschen\": delete temporary update files; value None")
        .value("TestConsole", Shell::TestConsole, "never sent (its button shows only in a debug mode this panel lacks)")
        .value("ToggleTesting", Shell::ToggleTesting,
               "\"Testing (de)aktivieren\" with a password: switch the testing component; value the password "
               "typed (a secret: never log it)");

    // No constructor: the one instance is the module attribute Shell.
    py::class_<Shell, std::unique_ptr<Shell, py::nodelete>>(module, "ShellClass",
                                                            "What the page \"Updates\" shows.")
        .def_property("color_urgency_low", &Shell::colorUrgencyLow, setter(&Shell::setColorUrgencyLow),
                      "the colour of the urgency \"low\" (\"#rrggbb\" or a colour name; none at start)")
        .def_property("color_urgency_medium", &Shell::colorUrgencyMedium, setter(&Shell::setColorUrgencyMedium),
                      "the colour of the urgency \"medium\"")
        .def_property("color_urgency_high", &Shell::colorUrgencyHigh, setter(&Shell::setColorUrgencyHigh),
                      "the colour of the urgency \"high\"")
        .def_property("color_urgency_other", &Shell::colorUrgencyOther, setter(&Shell::setColorUrgencyOther),
                      "the colour of any other urgency")
        .def_property("testing_repo_enabled", &Shell::testingRepoEnabled, setter(&Shell::setTestingRepoEnabled),
                      "the testing component is on: its button reads \"Testing deaktivieren\"")
        .def_property("locked", &Shell::locked, setter(&Shell::setLocked),
                      "an update action runs: the page's buttons are disabled and the console shows it is busy")
        .def_property("upgrade_in_progress_or_finished", &Shell::upgradeInProgressOrFinished,
                      setter(&Shell::setUpgradeInProgressOrFinished),
                      "an upgrade runs or ran: \"Automatik\" asks for a restart and refuses to start a run")
        .def_property("installed", &Shell::installed, setter(&Shell::setInstalled),
                      "the rows of \"Installiert\": dicts with name, version, arch, description, name2 (a new list)")
        .def_property("changelogs", &Shell::changelogList, setter(&Shell::setChangelogs),
                      "the changelog shown after a Changelog or LocalChangelog request (a copy)")
        .def_property("upgradables", &Shell::upgradables, setter(&Shell::setUpgradables),
                      "the rows of \"Verfügbar\": dicts with name, versionNew, versionOld, urgency, lastChange, "
                      "changelogAvailable (a new list)")
        .def("append_stderr", consoleLine(&Shell::pyAppendStderr),
             "adds this text to the console \"Ausgabekonsole\" as one paragraph, in red")
        .def("append_stdout", consoleLine(&Shell::pyAppendStdout),
             "adds this text to the console \"Ausgabekonsole\" as one paragraph");

    // The cast needs ShellClass registered above, or pybind11 cannot convert the pointer; the
    // reference policy leaves the singleton's lifetime with C++.
    module.attr("Shell") = py::cast(Shell::instance(), py::return_value_policy::reference);

    // The Shell is taken by reference: ChangelogEntry(None) is a TypeError.
    entry
        .def(py::init([](const Shell& shell) { return std::make_shared<ChangelogEntry>(&shell); }),
             "an empty entry coloured by this Shell's urgency colours (pass Shell)")
        .def(py::init([](const ChangelogEntry& other) { return std::make_shared<ChangelogEntry>(other); }),
             "a copy of an entry")
        .def("__str__", &ChangelogEntry::toString, "name=..., date=..., distribution=..., version=..., urgency=..., "
                                                   "changes=[...]")
        .def("__repr__", py::overload_cast<>(&ChangelogEntry::repr, py::const_), "ChangelogEntry(...) around __str__")
        .def(
            "__eq__", [](const ChangelogEntry& a, const ChangelogEntry& b) { return a == b; },
            "equal names, dates, distributions, versions and urgencies (changes not compared)")
        .def_property("name", &ChangelogEntry::name, setter(&ChangelogEntry::setName), "the package's name")
        .def_property("date", &ChangelogEntry::date, setter(&ChangelogEntry::setDate), "the entry's date, as written")
        .def_property("distribution", &ChangelogEntry::distribution, setter(&ChangelogEntry::setDistribution),
                      "the distribution the entry names")
        .def_property("version", &ChangelogEntry::version, setter(&ChangelogEntry::setVersion), "the entry's version")
        .def_property("urgency_str", &ChangelogEntry::urgencyStr, setter(&ChangelogEntry::setUrgencyStr),
                      "\"low\", \"medium\", \"high\" or other; coloured by Shell's urgency colours")
        .def_property("changes", &ChangelogEntry::changes, setter(&ChangelogEntry::setChanges),
                      "the changes, one text each");
}
