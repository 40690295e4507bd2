#include "py/submodules.h"
#include "tavrik/shell/shell.h"

namespace py = pybind11;

// tavrik.shell
void initShellPyModule(py::module_& module)
{
    py::enum_<Shell::ShellAction>(module, "ShellActionEnum")
        .value("Update", Shell::Update)
        .value("Upgrade", Shell::Upgrade)
        .value("Changelog", Shell::Changelog)
        .value("LocalChangelog", Shell::LocalChangelog)
        .value("ClearCache", Shell::ClearCache)
        .value("TestConsole", Shell::TestConsole)
        .value("ToggleTesting", Shell::ToggleTesting);
}
