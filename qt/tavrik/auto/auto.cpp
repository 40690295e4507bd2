#include "tavrik/auto/auto.h"

Auto::Auto()
{
    // toPy is queued to the Python worker thread.
    qRegisterMetaType<Auto::AutoEnum>("Auto::AutoEnum");
}
