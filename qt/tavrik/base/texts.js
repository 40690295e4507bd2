.pragma library

// The panel's one way to shorten a text that a place shows only so much of.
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
