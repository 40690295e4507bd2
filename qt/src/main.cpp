/*
 * Starts the panel with the command line and returns its exit code.
 */
#include "app/run.h"

int main(int argc, char* argv[])
{
    return runPanel(argc, argv);
}
