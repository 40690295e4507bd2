#pragma once

// Python text into the program's text. Every text that enters from Python
// passes through one of these two.

#include <pybind11/pybind11.h>

#include <QString>

// What a Python text becomes when it cannot be taken over.
inline constexpr char conversionErrorText[] = "<KONVERTIERUNGSFEHLER_PY->QT>";

// castPy2Qt<T>: one converter per target type (the others are in converter.h).
// All of them need the interpreter lock; none takes ownership of the handle.
template <typename T>
T castPy2Qt(pybind11::handle object);
template <typename T>
T castPy2Qt(pybind11::handle object, pybind11::handle root);

// A str (subclasses included) up to its first NUL character. Anything else
// gives conversionErrorText; so does a str that cannot be encoded as UTF-8,
// which also leaves Python's UnicodeEncodeError set for the caller.
template <>
QString castPy2Qt<QString>(pybind11::handle object);

// The same text as zero-terminated UTF-8, never null. The text lives in a
// per-thread ring of textRingSize buffers: it stays valid until that many
// further conversions have run on the same thread.
template <>
const char* castPy2Qt<const char*>(pybind11::handle object);

inline constexpr int textRingSize = 16;

// A str (the caller checks) as text where nothing is lost or refused: what
// UTF-8 cannot encode (a lone surrogate) becomes Python's backslash escape
// ("\\udc80"), and an embedded NUL stays. For text that is shown, not taken
// over: what Python writes to its standard streams.
QString escapedTextOf(pybind11::handle text);
