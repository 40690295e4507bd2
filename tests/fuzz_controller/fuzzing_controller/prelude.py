"""What a step's source may name besides the `tavrik` modules.

A step is one line (or a short block) of Python, recorded as it ran and run
again as written by a replay: every value in it is a literal or a call of a
helper from here, so a list of 100 000 points stays `points(100000)` in the
record. The files an image may name are made once per run in the working
folder: a small regular image, a FIFO nobody writes, a file larger than any
image the panel loads, and a name that does not exist; picture bombs, large
pictures and 16-bit ones; on first use, a link that a thread turns between
the FIFO and the image.
"""

import ctypes
import faulthandler
import os
import signal
import struct
import sys
import threading
import time
import types
import zlib

import tavrik

DIR = os.path.join(os.getcwd(), "fuzz-files")
REGULAR = os.path.join(DIR, "bild.png")
FIFO = os.path.join(DIR, "fifo.png")
LARGE = os.path.join(DIR, "gross.png")
MISSING = os.path.join(DIR, "fehlt.png")


def _png(width, height, depth=8, colour=0):
    """A PNG of one grey (colour type 0) or RGBA (6) shade, `depth` bits per sample."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    # Compressed fast, a row at a time: a picture bomb is made in milliseconds.
    samples = {0: 1, 6: 4}[colour]
    row = b"\x00" + b"\x80" * (width * samples * depth // 8)
    compressor = zlib.compressobj(1)
    data = b"".join(compressor.compress(row) for _ in range(height)) + compressor.flush()
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def _make_files():
    os.makedirs(DIR, exist_ok=True)
    if not os.path.exists(REGULAR):
        with open(REGULAR, "wb") as image:
            image.write(_png(4, 4))
    if not os.path.exists(FIFO):
        os.mkfifo(FIFO)
    if not os.path.exists(LARGE):
        with open(LARGE, "wb") as large:
            large.truncate(32 * 1024 * 1024)


_make_files()


# --- texts -----------------------------------------------------------------

def url(path):
    return "file://" + path


def img(source, attributes=""):
    """An image tag; `source` is a path (made a file URL) or a URL."""
    if source.startswith("/"):
        source = url(source)
    return f'<img src="{source}"{attributes}>'


def repeat(text, n):
    return text * n


_made = {}
_made_lock = threading.Lock()


def _made_once(name, make):
    with _made_lock:
        if name not in _made:
            _made[name] = make()
        return _made[name]


def _picture(name, side, depth=8, colour=0):
    path = os.path.join(DIR, name)
    if not os.path.exists(path):
        with open(path, "wb") as image:
            image.write(_png(side, side, depth, colour))
    return path


# Made with the other files, before the first step: a step that names them
# costs what naming a file costs.
BOMB = _picture("bombe.png", 5000)
BIG = [_picture(f"gross{i}.png", 2000) for i in range(20)]
# Drawn many times at a small size: what costs is each picture as drawn.
PICTURE_4000 = _picture("bild4000.png", 4000)
PICTURE_1000 = _picture("bild1000.png", 1000)
# 16 bits a sample: twice the bytes of 8-bit pictures of their size while they decode.
PICTURE_16BIT = _picture("rgba16.png", 4000, depth=16, colour=6)
PICTURE_16BIT_SMALL = _picture("grau16.png", 64, depth=16)


def bomb():
    """A PNG of a few kilobytes that decodes to 5000 × 5000 pixels."""
    return BOMB


def bombs(n):
    """n images of the bomb, each with a query string of its own."""
    return "".join(img(f"{url(BOMB)}?{i}") for i in range(n))


def big_pictures(n):
    """n pictures of 2000 × 2000 pixels in files of their own: more than one text may show."""
    return " ".join(img(BIG[i % len(BIG)], ' width="40"') for i in range(n))


def drawn_small(path, n, side=40):
    """The picture at `path` named n times, each drawn at side × side."""
    return img(path, f' width="{side}" height="{side}"') * n


def stacked_marks(n, base="a", mark="\u0301"):
    """One letter and n combining marks on it: one grapheme of n + 1 characters."""
    return base + mark * n


def swapping():
    """A link that a thread turns flat out between the FIFO and the regular image."""

    def make():
        link = os.path.join(DIR, "wechsel.png")

        def turn():
            turns = 0
            while True:
                temporary = f"{link}.{turns % 2}"
                os.symlink(FIFO if turns % 2 else REGULAR, temporary)
                os.replace(temporary, link)
                turns += 1

        if not os.path.lexists(link):
            os.symlink(REGULAR, link)
        threading.Thread(target=turn, daemon=True, name="fuzz-link").start()
        return link

    return _made_once("swapping", make)


# --- the panel's signals -----------------------------------------------------

def take_signal(number, how):
    """What controllers do with SIGTERM, SIGINT or SIGHUP: ignore it, handle it
    themselves or put the default back. Only the interpreter's main thread may."""
    handlers = {"ignore": signal.SIG_IGN, "default": signal.SIG_DFL,
                "own": lambda signum, frame: print(f"Signal {signum} vom Controller behandelt")}
    signal.signal(number, handlers[how])


# The routes around the `signal` module by which a controller may take
# SIGTERM, and what else it may do to the process's signals.

class _Fifteen:
    """An object the C level takes for the number 15."""

    def __index__(self):
        return 15


def signal_route(route):
    """Takes SIGTERM by one of the routes that do not pass through the `signal` module's function.

    fresh_signal   a new `_signal` module, imported after the old one left sys.modules
    index          `_signal.signal` with an object whose __index__ is 15
    faulthandler   faulthandler.register(SIGTERM): the signal then writes a traceback (chain=False)
    libc           the C library's signal(15, SIG_IGN) through ctypes
    """
    # `_signal` takes its own SIG_IGN (the int 1), not the `signal` module's enum.
    if route == "fresh_signal":
        sys.modules.pop("_signal", None)
        import _signal
        _signal.signal(15, _signal.SIG_IGN)
    elif route == "index":
        import _signal
        _signal.signal(_Fifteen(), _signal.SIG_IGN)
    elif route == "faulthandler":
        faulthandler.register(signal.SIGTERM)
    elif route == "libc":
        libc = ctypes.CDLL(None)
        libc.signal.restype = ctypes.c_void_p
        libc.signal.argtypes = [ctypes.c_int, ctypes.c_void_p]
        libc.signal(15, 1)  # SIG_IGN


def ignore_children():
    """SIGCHLD set to SIG_IGN, a common idiom against zombie processes."""
    signal.signal(signal.SIGCHLD, signal.SIG_IGN)


def enable_faulthandler():
    """faulthandler.enable() as many programs start: it writes to sys.stderr's descriptor."""
    faulthandler.enable()


# --- exception reports -------------------------------------------------------

def _long_source(line_length):
    """A file whose function raises on a line of `line_length` characters (a
    traceback reads its lines from the file)."""

    def make():
        path = os.path.join(DIR, f"lang{line_length}.py")
        padding = "x" * max(0, line_length - 60)
        with open(path, "w") as source:
            source.write(f'def lang():\n    raise FuzzError("lange Zeile") if True else "{padding}"\n')
        return path

    return _made_once(f"source{line_length}", make)


def forward_from_huge_frame(name_length=0, line_length=0):
    """An exception report through tavrik.forward_exception() whose innermost
    frame's function has a name of `name_length` characters and raises on a
    source line of `line_length` characters."""
    path = _long_source(line_length)
    with open(path) as source:
        scope = {"FuzzError": FuzzError}
        exec(compile(source.read(), path, "exec"), scope)
    code = scope["lang"].__code__
    if name_length:
        name = "f" * name_length
        code = code.replace(co_name=name, co_qualname=name)
    try:
        types.FunctionType(code, scope)()
    except FuzzError:
        tavrik.forward_exception()


# --- nested, cyclic and large data -----------------------------------------

def deep_list(depth):
    value = []
    for _ in range(depth):
        value = [value]
    return value


def deep_dict(depth):
    value = {}
    for _ in range(depth):
        value = {"k": value}
    return value


def cyclic_list():
    value = [1, "zwei"]
    value.append(value)
    return value


def cyclic_dict():
    value = {"name": "kreis"}
    value["self"] = value
    value["list"] = [value]
    return value


def points(n, step=0.25, y=None, x0=0.0):
    """n chart points with rising x; y is a constant or a wave."""
    if y is None:
        return [(x0 + i * step, float(i % 17)) for i in range(n)]
    return [(x0 + i * step, y) for i in range(n)]


def big_dict(n, value=1):
    return {f"k{i}": value for i in range(n)}


def rows(n, keys, value):
    """n dicts, each with `keys`, every field `value` (text gets the row's number)."""
    return [{key: (f"{value}{i}" if isinstance(value, str) else value) for key in keys} for i in range(n)]


def networks(n, name="Netz", quality=50, is5=False):
    return {f"{name} {i:05}": {"quality": quality if quality is not None else i % 101, "is5GHz": is5}
            for i in range(n)}


def catalogue(n, name="Lauf", result="success"):
    from tavrik.chart import ChartMetaData, ChartMetaDataList
    entries = ChartMetaDataList()
    for i in range(n):
        entries.append(ChartMetaData(f"{name} {i}", result, "ok", "2026-12-15 08:00", i))
    return entries


def changelogs(n, name="paket", changes=3, urgency="low"):
    from tavrik.shell import ChangelogEntry, ChangelogEntryVector, Shell
    entries = ChangelogEntryVector()
    for i in range(n):
        entry = ChangelogEntry(Shell)
        entry.name = f"{name}{i}"
        entry.version = f"1.{i}"
        entry.urgency_str = urgency
        entry.changes = [f"Änderung {i}.{c}" for c in range(changes)]
        entries.append(entry)
    return entries


# --- values of odd types -----------------------------------------------------

class Weird:
    """Fails at every conversion a caster may try."""

    def __str__(self):
        raise RuntimeError("__str__ schlägt fehl")

    __repr__ = __str__

    def __float__(self):
        return float("nan")

    def __int__(self):
        raise OverflowError("__int__ schlägt fehl")

    def __index__(self):
        return 2 ** 70

    def __bool__(self):
        raise ValueError("__bool__ schlägt fehl")

    def __len__(self):
        raise TypeError("__len__ schlägt fehl")

    def __iter__(self):
        raise RuntimeError("__iter__ schlägt fehl")

    def __eq__(self, other):
        raise RuntimeError("__eq__ schlägt fehl")

    def __hash__(self):
        return 7


class LyingLen:
    """A sequence that claims 2**40 entries and has three."""

    def __len__(self):
        return 2 ** 40

    def __getitem__(self, index):
        if isinstance(index, int) and 0 <= index < 3:
            return "x"
        raise IndexError(index)


class IntSub(int):
    pass


class FloatSub(float):
    pass


class StrSub(str):
    def __str__(self):
        return "anders"


def failing_iter(n):
    """Yields n items, then raises."""
    yield from range(n)
    raise RuntimeError("Iterator bricht ab")


class FuzzError(Exception):
    pass


class UnprintableError(Exception):
    def __str__(self):
        raise RuntimeError("__str__ der Ausnahme schlägt fehl")


def raise_and_forward(text):
    """An exception report through tavrik.forward_exception()."""
    try:
        raise FuzzError(text)
    except FuzzError:
        tavrik.forward_exception()


def start_thread(target, daemon=True, name="fuzz-helper"):
    threading.Thread(target=target, daemon=daemon, name=name).start()


def raising_thread(text):
    """A thread that dies of an exception (its trace goes to standard error)."""

    def run():
        raise FuzzError(text)

    start_thread(run, name="fuzz-raising")


def endless_thread():
    """A thread that is no daemon and never ends."""
    start_thread(threading.Event().wait, daemon=False, name="fuzz-endless")


def write_stdout(text):
    sys.stdout.write(text)


def write_stderr(text):
    sys.stderr.write(text)


nan = float("nan")
inf = float("inf")
