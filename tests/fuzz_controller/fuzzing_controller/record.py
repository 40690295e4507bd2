"""Append-only JSON lines, one write per line, so that a crash loses none.

The recorder writes each step before it runs: the last line of a thread is
the call it was in when the program crashed or hung.
"""

import json
import os
import time

START = time.monotonic()


def now():
    """Seconds since the controller was imported."""
    return time.monotonic() - START


class JsonLines:
    def __init__(self, path):
        self.fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)

    def write(self, record):
        try:
            os.write(self.fd, (json.dumps(record, ensure_ascii=True) + "\n").encode("ascii"))
        except (OSError, ValueError):
            pass  # a full disk must not stop the run; the driver sees the gap


class NoRecord:
    def write(self, record):
        pass


def open_output(name):
    """The run's file `name` in $FUZZ_OUT, or nowhere when it is not set."""
    folder = os.environ.get("FUZZ_OUT")
    return JsonLines(os.path.join(folder, name)) if folder else NoRecord()


def short(value, limit=80):
    """A value's repr in short form for a record (never raises)."""
    try:
        text = repr(value)
    except Exception as error:  # a value whose repr fails says so
        text = f"<repr schlägt fehl: {type(error).__name__}>"
    return text if len(text) <= limit else text[:limit] + f"...({len(text)})"
