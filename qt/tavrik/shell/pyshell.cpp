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
    return [append](Shell& shell, const py::str& text) {
        const QString line = castPy2Qt<QString>(text);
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

    auto entry = bindQListElement<ChangelogEntry>(module, "ChangelogEntry");
    bindQList<ChangelogEntry>(module, "ChangelogEntryVector");

    py::enum_<Shell::ShellAction>(module, "ShellActionEnum")
        .value("Update", Shell::Update)
        .value("Upgrade", Shell::Upgrade)
        .value("Changelog", Shell::Changelog)
        .value("LocalChangelog", Shell::LocalChangelog)
        .value("ClearCache", Shell::ClearCache)
        .value("TestConsole", Shell::TestConsole)
        .value("ToggleTesting", Shell::ToggleTesting);

    // No constructor: the one instance is the module attribute Shell.
    py::class_<Shell, std::unique_ptr<Shell, py::nodelete>>(module, "ShellClass")
        .def_property("color_urgency_low", &Shell::colorUrgencyLow, setter(&Shell::setColorUrgencyLow))
        .def_property("color_urgency_medium", &Shell::colorUrgencyMedium, setter(&Shell::setColorUrgencyMedium))
        .def_property("color_urgency_high", &Shell::colorUrgencyHigh, setter(&Shell::setColorUrgencyHigh))
        .def_property("color_urgency_other", &Shell::colorUrgencyOther, setter(&Shell::setColorUrgencyOther))
        .def_property("testing_repo_enabled", &Shell::testingRepoEnabled, setter(&Shell::setTestingRepoEnabled))
        .def_property("locked", &Shell::locked, setter(&Shell::setLocked))
        .def_property("upgrade_in_progress_or_finished", &Shell::upgradeInProgressOrFinished,
                      setter(&Shell::setUpgradeInProgressOrFinished))
        .def_property("installed", &Shell::installed, setter(&Shell::setInstalled))
        .def_property("changelogs", &Shell::changelogList, setter(&Shell::setChangelogs))
        .def_property("upgradables", &Shell::upgradables, setter(&Shell::setUpgradables))
        .def("append_stderr", consoleLine(&Shell::pyAppendStderr))
        .def("append_stdout", consoleLine(&Shell::pyAppendStdout));

    module.attr("Shell") = py::cast(Shell::instance(), py::return_value_policy::reference);

    // The Shell is taken by reference: ChangelogEntry(None) is a TypeError.
    entry.def(py::init([](const Shell& shell) { return std::make_shared<ChangelogEntry>(&shell); }))
        .def(py::init([](const ChangelogEntry& other) { return std::make_shared<ChangelogEntry>(other); }))
        .def("__str__", &ChangelogEntry::toString)
        .def("__repr__", py::overload_cast<>(&ChangelogEntry::repr, py::const_))
        .def("__eq__", [](const ChangelogEntry& a, const ChangelogEntry& b) { return a == b; })
        .def_property("name", &ChangelogEntry::name, setter(&ChangelogEntry::setName))
        .def_property("date", &ChangelogEntry::date, setter(&ChangelogEntry::setDate))
        .def_property("distribution", &ChangelogEntry::distribution, setter(&ChangelogEntry::setDistribution))
        .def_property("version", &ChangelogEntry::version, setter(&ChangelogEntry::setVersion))
        .def_property("urgency_str", &ChangelogEntry::urgencyStr, setter(&ChangelogEntry::setUrgencyStr))
        .def_property("changes", &ChangelogEntry::changes, setter(&ChangelogEntry::setChanges));
}
