#pragma once

// What start-up connects between the panel and the interpreter host, which
// know nothing of each other.

class Bridge;

namespace startup {

// Exception reports from the Python boundary go to Gui, which shows them once
// the main window is loaded. Before the interpreter starts.
void connectExceptionReports();

// Gui keeps the host and stops it before power-off and reboot; null detaches it.
void attachInterpreterHost(Bridge* bridge);

} // namespace startup
