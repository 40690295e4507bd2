/*
 * Connects the Python boundary's exception reports to Gui, and gives Gui the interpreter host
 * along with a callable that stops it.
 */
#include "app/hostconnections.h"

#include "host/interpr_worker.h"
#include "py/exception_report.h"
#include "tavrik/gui/gui.h"

namespace startup {

void connectExceptionReports()
{
    setExceptionReportReceiver([](const QVariantMap& report) { Gui::instance()->postException(report); });
}

void attachInterpreterHost(Bridge* bridge)
{
    Gui* gui = Gui::instance();
    gui->bridge = bridge;
    // Cleared first, so that detaching leaves no stop callable bound to an earlier host.
    gui->stopInterpreter = nullptr;
    if (bridge)
        gui->stopInterpreter = [bridge] { bridge->stopInterpreter(); };
}

} // namespace startup
