#include "host/kept_signals.h"

#include "core/log.h"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace py = pybind11;

const char* panelSignalName(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    }
    return "?";
}

namespace {

// The panel's signal that a call names first, or 0 (also for a call the
// wrapped function will refuse).
int panelSignalNamed(const py::args& arguments)
{
    if (arguments.empty() || !PyLong_Check(arguments[0].ptr()))
        return 0;
    int overflow = 0;
    const long number = PyLong_AsLongAndOverflow(arguments[0].ptr(), &overflow);
    const bool panels = !overflow && std::find(std::begin(panelSignals), std::end(panelSignals), number)
                                         != std::end(panelSignals);
    return panels ? int(number) : 0;
}

// The process's action for a signal, put back as it was when this goes, also
// when the call in between raised.
class ActionKept
{
public:
    explicit ActionKept(int signal) : m_signal(signal)
    {
        if (m_signal)
            sigaction(m_signal, nullptr, &m_action);
    }
    ~ActionKept()
    {
        if (m_signal)
            sigaction(m_signal, &m_action, nullptr);
    }
    ActionKept(const ActionKept&) = delete;
    ActionKept& operator=(const ActionKept&) = delete;

private:
    int m_signal;
    struct sigaction m_action = {};
};

// `original` called as it was, the panel's signals kept; `changed` runs after
// a call on one of them that returned.
py::cpp_function keeping(const py::object& original, const char* name, const std::function<void(int)>& changed)
{
    return py::cpp_function(
        [original, changed](const py::args& arguments, const py::kwargs& keywords) {
            const int signal = panelSignalNamed(arguments);
            py::object result;
            {
                const ActionKept kept(signal);
                result = original(*arguments, **keywords);
            }
            if (signal && changed)
                changed(signal);
            return result;
        },
        py::name(name));
}

} // namespace

void keepPanelSignals()
{
    auto logged = std::make_shared<bool>(false);
    const auto logFirstChange = [logged](int signal) {
        if (*logged)
            return;
        *logged = true;
        logWarning("Der Controller ändert den Handler für %s; das Programm behält seinen eigenen: SIGTERM, SIGINT und "
                   "SIGHUP beenden es wie das Schließen des Fensters. Weitere Änderungen werden nicht gemeldet.",
                   panelSignalName(signal));
    };
    py::module_ builtin = py::module_::import("_signal");
    builtin.attr("signal") = keeping(builtin.attr("signal"), "signal", logFirstChange);
    const py::object siginterrupt = keeping(builtin.attr("siginterrupt"), "siginterrupt", {});
    builtin.attr("siginterrupt") = siginterrupt;
    // `signal` copies `siginterrupt` from `_signal` when it is imported, which may have happened.
    py::module_::import("signal").attr("siginterrupt") = siginterrupt;
}
