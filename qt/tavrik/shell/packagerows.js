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
// cut and ends with "…") and the first cellListLimit texts of a list: the
// cells lay their texts out on the GUI thread. The limits are also
// Shell's (tavrik/shell/shownpackages.h), which hands the tables no more
// of a list than this shows.
const cellTextLimit = 5000
const cellListLimit = 100
// A table has a row for each of the first tableRowLimit packages: each row is
// converted to the model's values on the GUI thread.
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
    return Array.prototype.slice.call(rows, 0, tableRowLimit)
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

// A package version breaks only after its own separators: Debian's "+", "~",
// "-", "." and the epoch's ":". Broken anywhere, "2506031" showed as
// "25060" over "31".
const versionSeparators = /[^+~\-.:]*[+~\-.:]|[^+~\-.:]+/g

function versionParts(version) {
    return String(version).match(versionSeparators) || [""]
}

// The width the widest part of any of the versions takes in `metrics`.
function widestVersionPart(versions, metrics) {
    let widest = 0
    for (const version of versions) {
        for (const part of versionParts(version))
            widest = Math.max(widest, Math.ceil(metrics.advanceWidth(part)))
    }
    return widest
}

// The width the widest of the versions takes whole.
function widestVersion(versions, metrics) {
    let widest = 0
    for (const version of versions)
        widest = Math.max(widest, Math.ceil(metrics.advanceWidth(version)))
    return widest
}

// The lines a version takes in `width`: as many of its parts on a line as
// fit, at most `lineLimit` lines; a line that is still too wide (a single part
// wider than the column) or the last line of a cut version ends in "…".
function versionLines(version, width, metrics, lineLimit) {
    const text = String(version)
    if (!(width > 0))
        return text
    const lines = []
    let line = ""
    let cut = false
    for (const part of versionParts(text)) {
        if (line !== "" && metrics.advanceWidth(line + part) > width) {
            if (lines.length === lineLimit - 1) {
                cut = true
                break
            }
            lines.push(line)
            line = ""
        }
        line += part
    }
    lines.push(cut ? line + "\u2026" : line)
    return lines.map(shown => metrics.advanceWidth(shown) > width
                     ? metrics.elidedText(shown, Qt.ElideRight, width) : shown).join("\n")
}
