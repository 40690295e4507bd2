/*
 * Registers the Shell rows: four urgency colours, three flags and the installed and upgradable
 * package lists. Colours and map lists get explicit second values because differentValue has no
 * rule for their types. The properties the package tables derive are left to tests of their own
 * through ownTests.
 */
#include "propertyrows.h"

#include "tavrik/shell/shell.h"

#include <QColor>

TAVRIK_PROPERTY_ROWS(shellRows)
{
    Shell* s = Shell::instance();
    BackendRows rows;
    const auto add = [&](const char* property, const char* pythonName, const QVariant& initial, Writer write,
                         QVariant other = QVariant()) {
        rows.properties.append({s, "Shell", property, "tavrik.shell.Shell", pythonName, initial,
                                other.isValid() ? other : differentValue(initial), std::move(write)});
    };
    // Colours start invalid; any colour the controller names differs.
    add("colorUrgencyLow", "color_urgency_low", QColor(), writer(s, &Shell::setColorUrgencyLow), QColor(0x66, 0xbb, 0x6a));
    add("colorUrgencyMedium", "color_urgency_medium", QColor(), writer(s, &Shell::setColorUrgencyMedium), QColor(Qt::yellow));
    add("colorUrgencyHigh", "color_urgency_high", QColor(), writer(s, &Shell::setColorUrgencyHigh), QColor(Qt::red));
    add("colorUrgencyOther", "color_urgency_other", QColor(), writer(s, &Shell::setColorUrgencyOther), QColor(Qt::gray));
    // Flags start false, and differentValue turns each one true.
    add("testingRepoEnabled", "testing_repo_enabled", false, writer(s, &Shell::setTestingRepoEnabled));
    add("locked", "locked", false, writer(s, &Shell::setLocked));
    add("upgradeInProgressOrFinished", "upgrade_in_progress_or_finished", false,
        writer(s, &Shell::setUpgradeInProgressOrFinished));
    // A single sample package; its only role is to differ from the empty starting list.
    const QList<QVariantMap> installed{{{"name", "lavorix"}, {"version", "2505211"}, {"arch", "armhf"},
                                        {"description", "Bedienoberfläche"}, {"name2", "lavorix"}}};
    add("installed", "installed", QVariant::fromValue(QList<QVariantMap>()), writer(s, &Shell::setInstalled),
        QVariant::fromValue(installed));
    // The lastChange entry is itself a list, so the written value carries a map that holds a list.
    const QList<QVariantMap> upgradables{{{"name", "tzdata"}, {"versionNew", "2025b"}, {"versionOld", "2025a"},
                                          {"urgency", "low"}, {"lastChange", QVariantList{"Neue Daten"}},
                                          {"changelogAvailable", ""}}};
    // Both lists start empty and are set to one sample map each.
    add("upgradables", "upgradables", QVariant::fromValue(QList<QVariantMap>()), writer(s, &Shell::setUpgradables),
        QVariant::fromValue(upgradables));
    // What the package tables read of the lists: tst_shell and the pages' tests.
    rows.ownTests = {{s, "changelogs"},      {s, "installedShown"},   {s, "installedCount"},
                     {s, "upgradablesShown"}, {s, "upgradablesCount"}};
    return rows;
}
