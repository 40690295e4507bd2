#pragma once

// The connection to the display server breaks (the X server ends under the
// panel). Qt's platform plugin logs that and calls exit(1) on the thread that
// noticed, while the other threads still run: the static destructors that
// exit() runs would meet QML, fonts and the interpreter still in use. The
// panel ends before that, from the log line: a critical line naming the
// display, the window's last known geometry stored, the controller stopped
// within the stop's bound, then the process ends with 1 and runs no static
// destructor.

#include <QtGlobal>

#include <functional>

class QMessageLogContext;
class QString;
class QWindow;

namespace displayloss {

// The program's message handler: the log's, then the end above when the
// message is the platform's word that the display connection broke.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

bool reportsBrokenConnection(QtMsgType type, const QString& message);

// Follows the window's geometry from now on: the last known one is stored
// where the window stores its own when it closes.
void watchWindow(QWindow* window);

// How the end stops the controller (bounded by the stop's bound); null while
// none runs or the teardown stops it itself.
void setControllerStop(std::function<void()> stop);

// The end, once, from whichever thread gets there first; any other thread
// that gets here waits for it. Never returns.
[[noreturn]] void endPanel();

} // namespace displayloss
