.pragma library

// The TavrikSettings request that changes a setting is named like the
// setting's property, capitalised: "secsPump" is changed by SecsPump.
function nameOf(key) {
    return key.charAt(0).toUpperCase() + key.slice(1)
}
