#include "app/run.h"
#include "itemprobe.h"

#include <QCoreApplication>
#include <QTimer>

// The panel program as shipped, plus the item probe for the end-to-end test.
// The shipped program has no probe.
namespace {

void startProbe()
{
    // Once the application is whole and its event loop runs.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        new ItemProbe(qEnvironmentVariable("LAVORIX_PROBE_SOCKET"), QCoreApplication::instance());
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

int main(int argc, char* argv[])
{
    return runPanel(argc, argv);
}
