.pragma library
.import "texts.js" as Texts

// Which options of a question its dialog takes as properties.

// Component -> name and type of its dialogs' properties (null: unknown). A Map
// for its object keys; nothing is deleted from it (Qt 6.4's Map.delete reads
// past a full table).
const propertyTypes = new Map()

// The properties that size or place a dialog: x, y, width, height, margins,
// padding, spacing, and every name that ends in one of these (implicitWidth,
// contentHeight, minimumWidth, preferredHeight, topMargin, leftPadding,
// topInset, popupWidth, contentX). Other numbers (a custom component's
// timeout or count) are the component's own.
const sizeOrPlace = /^(x|y|width|height|margins|padding|spacing)$|[a-z](X|Y|Width|Height|Margin|Padding|Inset|Spacing)$/

// The options that name a property of the component's dialogs. The others
// are left out with one console line for all of them; so is a number for a
// size or place (sizeOrPlace) that is not finite or beyond `limit` (the
// window's larger side), also one its number property would read from a text
// ("nan", "1e30") or could not read at all: a dialog of such a size or place
// stops Qt's drawing in an endless loop.
function known(component, options, limit) {
    const types = propertyTypesOf(component)
    if (!types)
        return options
    const taken = {}
    const unknown = []
    const outOfRange = []
    for (const key of Object.keys(options)) {
        const value = options[key]
        const bounded = sizeOrPlace.test(key) && (typeof value === "number" || types[key] === "number")
        if (!(key in types))
            unknown.push(key)
        else if (bounded && !(Math.abs(Number(value)) <= limit))
            outOfRange.push(key)
        else
            taken[key] = value
    }
    logLeftOut("unbekannte Optionen", unknown)
    logLeftOut("Optionen mit Zahlen außerhalb ±" + limit, outOfRange)
    return taken
}

function logLeftOut(what, keys) {
    if (keys.length === 0)
        return
    const shown = keys.slice(0, 5).map(key => Texts.cut(key, 40))
    console.log("question: " + what + " (" + keys.length + "): " + shown.join(", ")
                + (keys.length > shown.length ? ", …" : ""))
}

// Name and type of each property (an object without a prototype), taken once
// per component from a dialog made for that alone.
function propertyTypesOf(component) {
    if (propertyTypes.has(component))
        return propertyTypes.get(component)
    const probe = component.createObject(null)
    let types = null
    if (probe) {
        types = Object.create(null)
        for (const key of Object.keys(probe)) {
            if (typeof probe[key] !== "function")
                types[key] = typeof probe[key]
        }
        probe.destroy()
    }
    propertyTypes.set(component, types)
    return types
}
