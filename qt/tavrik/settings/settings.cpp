#include "tavrik/settings/settings.h"

Settings::Settings()
{
    // toPy is queued to the Python worker thread.
    qRegisterMetaType<Settings::SettingsEnum>("Settings::SettingsEnum");
}
