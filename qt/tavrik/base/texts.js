.pragma library

// The panel's one way to shorten a text or a list that a place shows only so
// much of: a cut text ends with "…", a cut list with a row or line "…".
// Documents reach it as `Texts` through `import tavrik.base` (those beside
// this file through `import "texts.js" as Texts`: the folder's own import
// does not bring the module's scripts); a library script through
// `.import tavrik.base 1.0 as Base` (`Base.Texts`).

// `text` (a string) when it has at most `limit` UTF-16 units; else its first
// `limit` units and "…", one fewer where the last of them would be the first
// half of a surrogate pair.
function cut(text, limit) {
    if (text.length <= limit)
        return text
    const last = text.charCodeAt(limit - 1)
    const kept = last >= 0xd800 && last <= 0xdbff ? limit - 1 : limit
    return text.slice(0, kept) + "\u2026"
}

// What a cut list ends with: a row or line of this text.
var cutSign = "\u2026"

// The first `limit` entries of `list` (an array or array-like; none for null
// or undefined) and whether entries were left out.
function leading(list, limit) {
    const length = list && typeof list.length === "number" ? list.length : 0
    return { entries: length ? Array.prototype.slice.call(list, 0, limit) : [], cut: length > limit }
}
