.pragma library

// The rows of the package tables, made from the controller's lists.
// A table model keeps the value types of the first rows it was given and
// refuses a later list whose values have other types; so every cell gets a
// value of one fixed type: texts, a list of texts, and whether a changelog
// can be asked for. The changelog request itself takes the controller's
// value unchanged from the backend row.

function text(value) {
    return value === undefined || value === null ? "" : String(value)
}

function texts(value) {
    if (value === undefined || value === null)
        return []
    if (typeof value === "object" && typeof value.length === "number")
        return Array.from(value, text)
    return [text(value)]
}

function upgradable(rows) {
    return Array.from(rows, row => ({
        name: text(row.name),
        versionNew: text(row.versionNew),
        versionOld: text(row.versionOld),
        urgency: text(row.urgency),
        lastChange: texts(row.lastChange),
        changelogAvailable: !!row.changelogAvailable
    }))
}

function installed(rows) {
    return Array.from(rows, row => ({
        name: text(row.name),
        version: text(row.version),
        arch: text(row.arch),
        description: text(row.description),
        name2: !!row.name2
    }))
}
