#pragma once

// What the package tables read of the controller's package lists
// (packagerows.js): the first tableRowLimit rows; of each row the keys the
// tables read; of each value as much as a cell shows: String(value) up to
// cellTextLimit characters and, of a list, also its first cellListLimit
// entries so. A list of 100 000 chart points in a cell would otherwise become
// 100 000 JavaScript arrays on the GUI thread, whose conversion and garbage
// stall it for seconds; the part kept shows the same.

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace tavrik::shownpackages {

// As in packagerows.js: a list one entry longer than a list cell shows, so
// that the cell shows the cut.
inline constexpr qsizetype tableRowLimit = 1000;
inline constexpr qsizetype cellTextLimit = 5000;
inline constexpr qsizetype cellListLimit = 101;

// The keys the tables read of a row.
QStringList upgradableKeys();
QStringList installedKeys();

// The part of `rows` the tables show, with only `keys` in each row.
QList<QVariantMap> shown(const QList<QVariantMap>& rows, const QStringList& keys);

// The part of one cell's value that shows (see above).
QVariant shownCell(const QVariant& value);

} // namespace tavrik::shownpackages
