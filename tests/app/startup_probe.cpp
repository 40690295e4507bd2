// Child-process probe built from the program's own code:
//   startup_probe fatal <text>        logs a fatal line through the program's handler
//   startup_probe fatal-stream <text> the same through the fatal stream
//   startup_probe main <url> [args]   runs the panel with another main document
#include "app/run.h"
#include "app/startup.h"
#include "core/log.h"

#include <cstring>

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "fatal") == 0) {
        startup::installLogging();
        logFatal("%s", argv[2]);
    }
    if (argc >= 3 && std::strcmp(argv[1], "fatal-stream") == 0) {
        startup::installLogging();
        logFatalStream() << argv[2];
        return 2;
    }
    if (argc >= 3 && std::strcmp(argv[1], "main") == 0) {
        const QUrl url = QUrl::fromUserInput(QString::fromLocal8Bit(argv[2]));
        argv[2] = argv[0];
        return runPanel(argc - 2, argv + 2, url);
    }
    return 3;
}
