.pragma library
.import tavrik.base 1.0 as Base

// The rows of the package tables, made from the controller's lists.
// A table model keeps the value types of the first rows it was given and
// refuses a later list whose values have other types; so every cell gets a
// value of one fixed type: texts, a list of texts, and whether a changelog
// can be asked for. The changelog request itself takes the controller's
// value unchanged from the backend row.

// The truth value the controller's Python gives the value it wrote: None,
// False, 0, empty texts, lists, dicts and byte strings are false, NaN is
// true (JavaScript says the opposite of the last four).
function pythonTruth(value) {
    if (value === undefined || value === null)
        return false
    switch (typeof value) {
    case "boolean":
        return value
    case "number":
        return value !== 0
    case "string":
        return value.length > 0
    }
    if (value instanceof ArrayBuffer)
        return value.byteLength > 0
    if (Array.isArray(value) || value instanceof Array)
        return value.length > 0
    return Object.keys(value).length > 0
}

// A cell shows at most cellTextLimit characters of a text (a longer one is
// cut and ends with "…"); a list cell shows its first entries (its
// entryLimit, 100) and "…" for the rest, so a list is converted up to one
// entry more than that: the cells lay their texts out on the GUI thread.
// The limits are also Shell's (tavrik/shell/shownpackages.h), which hands
// the tables no more of a list than this shows.
const cellTextLimit = 5000
const cellListLimit = 101
// A table has a row for each of the first tableRowLimit packages, and a line
// "…" under it for the rest: each row is converted to the model's values on
// the GUI thread.
const tableRowLimit = 1000

function text(value) {
    return Base.Texts.cut(value === undefined || value === null ? "" : String(value), cellTextLimit)
}

function texts(value) {
    if (value === undefined || value === null)
        return []
    if (typeof value === "object" && typeof value.length === "number")
        return Array.from({ length: Math.min(value.length, cellListLimit) }, (_, index) => text(value[index]))
    return [text(value)]
}

function leading(rows) {
    return Base.Texts.leading(rows, tableRowLimit).entries
}

// Whether a list of `count` packages has more than a table shows.
function rowsCut(count) {
    return count > tableRowLimit
}

function upgradable(rows) {
    return leading(rows).map(row => ({
        name: text(row.name),
        versionNew: text(row.versionNew),
        versionOld: text(row.versionOld),
        urgency: text(row.urgency),
        lastChange: texts(row.lastChange),
        changelogAvailable: pythonTruth(row.changelogAvailable)
    }))
}

function installed(rows) {
    return leading(rows).map(row => ({
        name: text(row.name),
        version: text(row.version),
        arch: text(row.arch),
        description: text(row.description),
        name2: pythonTruth(row.name2)
    }))
}
