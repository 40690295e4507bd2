"""The surface of `tavrik` as its listed signatures give it.

Reads tests/py/signatures/<module>.txt (one file per module: enums with their
members, classes with their methods and property getters and setters, module
attributes with their class) into enums, classes and callables. Types are
parsed into small trees, so that a value of the right shape (or a wrong one)
can be built for every argument.
"""

import os
import re
from dataclasses import dataclass, field

# The listings' file names and the names their modules have in a step's source.
ALIASES = {"tavrik": "tavrik", "_std_redirects": "_std_redirects"}


def module_of(file_stem):
    return file_stem if file_stem in ALIASES else "tavrik." + file_stem


def alias_of(module):
    return ALIASES.get(module, module.rsplit(".", 1)[-1])


@dataclass(frozen=True)
class Type:
    """`name` with its arguments: list[str] is Type("list", (Type("str"),))."""

    name: str
    args: tuple = ()

    def __str__(self):
        return self.name + (f"[{', '.join(map(str, self.args))}]" if self.args else "")


@dataclass
class Param:
    name: str
    type: Type
    default: str = None  # the listed default, None when the argument is required


@dataclass
class Callable:
    """One thing to call: a property write or read, a method, a module function."""

    kind: str  # "set", "get", "method", "function", "init", "dunder"
    owner: str  # qualified class name, or the module for a function
    name: str
    params: list = field(default_factory=list)
    returns: Type = None
    on_class: bool = False  # reached through the class itself (static property or method)

    def __str__(self):
        return f"{self.owner}.{self.name} ({self.kind})"


@dataclass
class ClassInfo:
    qualname: str  # tavrik.gui.GuiClass
    module: str
    name: str
    members: list = field(default_factory=list)
    instance: str = None  # the module attribute that holds the one instance


@dataclass
class Surface:
    enums: dict = field(default_factory=dict)  # qualified name -> {member: value}
    classes: dict = field(default_factory=dict)  # qualified name -> ClassInfo
    functions: list = field(default_factory=list)  # module functions and static methods
    unread: list = field(default_factory=list)  # listing lines of a form this parser does not know
    modules: list = field(default_factory=list)  # the listed modules, as a step's source names them

    def callables(self):
        for info in self.classes.values():
            yield from info.members
        yield from self.functions


def split_top(text, separator=","):
    """Splits at `separator` outside brackets and parentheses."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "[(":
            depth += 1
        elif c in "])":
            depth -= 1
        elif c == separator and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
    tail = text[start:].strip()
    if tail:
        parts.append(tail)
    return parts


def parse_type(text):
    text = text.strip()
    bracket = text.find("[")
    if bracket < 0 or not text.endswith("]"):
        return Type(text)
    return Type(text[:bracket], tuple(parse_type(part) for part in split_top(text[bracket + 1:-1])))


_SIGNATURE = re.compile(r"^(?P<name>[\w]+)\((?P<params>.*)\)(?: -> (?P<returns>.+))?$")


def parse_params(text):
    params = []
    for part in split_top(text):
        if part.startswith("*"):
            params.append(Param(part, Type("object"), "*"))
            continue
        name, _, rest = part.partition(":")
        annotation, _, default = rest.partition(" = ")
        params.append(Param(name.strip(), parse_type(annotation), default.strip() or None))
    return params


def parse_signature(text):
    match = _SIGNATURE.match(text.strip())
    if not match:
        return None
    returns = match.group("returns")
    return match.group("name"), parse_params(match.group("params")), parse_type(returns) if returns else None


def _class_member(info, line):
    name, _, rest = line.partition(": ")
    if rest.startswith(("get (", "set (")):
        signature = parse_signature("f" + rest[4:])
        if signature is None:
            return None
        _, params, returns = signature
        # A getter whose one argument is `object` belongs to the class, not to an instance.
        static = bool(params) and params[0].type.name == "object"
        if rest.startswith("get"):
            return Callable("get", info.qualname, name, [], returns, on_class=static)
        return Callable("set", info.qualname, name, params[1:2], returns, on_class=static)
    signature = parse_signature(line)
    if signature is None:
        return None
    name, params, returns = signature
    if name == "__init__":
        return Callable("init", info.qualname, name, [p for p in params if p.name != "self"], returns)
    if name.startswith("__"):
        return Callable("dunder", info.qualname, name, params[1:], returns)
    if params and params[0].name == "self":
        return Callable("method", info.qualname, name, params[1:], returns)
    return Callable("method", info.qualname, name, params, returns, on_class=True)


def parse_listing(module, lines, surface):
    current = None
    for line in lines:
        if not line.strip():
            continue
        if line.startswith("    ") and current is not None:
            member = _class_member(current, line.strip())
            if member is not None:
                current.members.append(member)
            else:
                surface.unread.append(f"{module}: {line}")
            continue
        current = None
        if line.startswith("enum "):
            name, _, members = line[5:].partition(": ")
            values = {}
            for item in split_top(members):
                key, _, value = item.partition("=")
                values[key] = int(value)
            surface.enums[f"{module}.{name}"] = values
        elif line.startswith("class "):
            name = line[6:].strip()
            current = ClassInfo(f"{module}.{name}", module, name)
            surface.classes[current.qualname] = current
        elif re.match(r"^\w+: \w+$", line):
            attribute, _, cls = line.partition(": ")
            info = surface.classes.get(f"{module}.{cls}")
            if info is not None:
                info.instance = attribute
            else:
                surface.unread.append(f"{module}: {line}")
        else:
            signature = parse_signature(line)
            if signature is not None:
                name, params, returns = signature
                surface.functions.append(Callable("function", module, name, params, returns))
            else:
                surface.unread.append(f"{module}: {line}")


def load(directory):
    surface = Surface()
    for entry in sorted(os.listdir(directory)):
        if not entry.endswith(".txt"):
            continue
        module = module_of(entry[:-4])
        surface.modules.append(alias_of(module))
        with open(os.path.join(directory, entry), encoding="utf-8") as listing:
            parse_listing(module, listing.read().splitlines(), surface)
    return surface


def overloads(cls):
    """The constructors an overloaded __init__ lists in its doc string."""
    doc = getattr(cls.__init__, "__doc__", "") or ""
    found = []
    for line in doc.splitlines():
        match = re.match(r"^\d+\. (__init__\(.*)$", line.strip())
        if match:
            signature = parse_signature(match.group(1))
            if signature is not None:
                found.append([p for p in signature[1] if p.name != "self"])
    return found
