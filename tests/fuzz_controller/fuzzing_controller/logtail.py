"""The program's log as it grows, counted by where each line comes from.

An entry starts with its level tag, time and clock ("[WARN ][...][m:s:ms] ");
the controller's Logger lines carry "[Py]" after the clock; further lines of
an entry start with four blanks; anything else is what the controller printed
(the program indents a printed line that could pass for an entry).

The panel echoes each exception report the controller forwards as one
"onException: " entry: those are counted with the controller's lines, as the
controller decides how many there are.
"""

import collections
import re

_ENTRY = re.compile(rb"^\[(?:DEBUG|INFO |WARN |CRIT |FATAL)\]\[[^\]]*\]\[\d+:\d+:\d+\](\[Py\])?")
_DIGITS = re.compile(rb"\d+")
_REPORT_ECHO = b" onException: "


class LogTail:
    """Counts the new lines of the program's log by where they come from."""

    def __init__(self, path):
        self.path = path
        self.file = None
        self.partial = b""

    def read(self):
        counts = {"panel": 0, "py": 0, "other": 0}
        shapes = collections.Counter()
        if self.file is None:
            try:
                self.file = open(self.path, "rb")
            except (OSError, TypeError):
                return counts, shapes
        data = self.partial + self.file.read()
        lines = data.split(b"\n")
        self.partial = lines.pop()
        for line in lines:
            match = _ENTRY.match(line)
            if match:
                if match.group(1) or line.startswith(_REPORT_ECHO, match.end()):
                    counts["py"] += 1
                else:
                    counts["panel"] += 1
                    shapes[_DIGITS.sub(b"#", line[match.end():match.end() + 160])] += 1
            elif not line.startswith(b"    "):  # a continuation belongs to its entry
                counts["other"] += 1
        return counts, shapes
