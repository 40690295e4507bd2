"""docs/controller-api.md, written from the live embedded modules: every
submodule of `tavrik` (and `_std_redirects`), each module attribute, class,
property, method and enum member with its signature or type and the meaning
its binding gives it (the doc string of `py::class_`, `def`, `def_property`
and `enum_::value`). What has no meaning is collected in `missing`. Needs
apiwalk.py's names."""

import importlib
import re
import types

HEADER = """# The controller's API: `tavrik`

Every name the embedded module `tavrik` gives the controller package, with its
type and what the panel does with it. This file is generated from the program
itself (its bindings carry the meanings); `tst_controller_api` fails when it
differs from what the program generates. To regenerate it after a change:

    cd build && LAVORIX_WRITE_API_REFERENCE=1 ctest -R tst_controller_api

What each page sends and needs is told in [controller.md](controller.md).
Properties are read-write unless marked read-only; a list or dict read from
one is a new copy (changing it changes nothing until it is assigned), and an
object read from one is the panel's own (`Actuator.mv_kalt`, `Chart.p`).
Arguments without a name (`arg0`) are passed by position. Types are written
short within their own module.
"""


def _anchor(heading):
    text = re.sub(r"[^\w\- ]", "", heading.lower())
    return text.replace(" ", "-")


def _cell(text):
    return text.replace("|", "\\|").replace("\n", " ")


class Reference:
    def __init__(self):
        self.lines = []
        self.missing = []

    def meaning(self, where, text):
        text = " ".join((text or "").split())
        if not text:
            self.missing.append(where)
        return text

    def short(self, module_name, text):
        text = text.replace(module_name + ".", "")
        return text

    # Properties and methods of one class, as two tables.
    def members(self, module_name, qualified, cls):
        properties, methods = [], []
        for name, member in class_members(cls):
            if isinstance(member, property):
                kind = "read-only" if member.fset is None else "read-write"
                signature = first_line(member.fget)
                value_type = self.short(module_name, signature.split(" -> ", 1)[1])
                # A static property keeps no doc string: its getter's follows the signature.
                doc = member.__doc__ or "\n".join((member.fget.__doc__ or "").strip().splitlines()[1:])
                meaning = self.meaning(f"{qualified}.{name}", doc)
                properties.append(f"| `{name}` | `{_cell(value_type)}` | {kind} | {_cell(meaning)} |")
                continue
            for signature, text in self.overloads(member.__doc__):
                signature = re.sub(r"\(self: [\w.]+(, )?", "(", signature)
                meaning = self.meaning(f"{qualified}.{signature}", text)
                methods.append(f"| `{_cell(self.short(module_name, signature))}` | {_cell(meaning)} |")
        if properties:
            self.lines += ["", "| property | type | | meaning |", "|---|---|---|---|"] + properties
        if methods:
            self.lines += ["", "| method | meaning |", "|---|---|"] + methods

    # (signature, meaning) of each overload a pybind11 doc string lists.
    @staticmethod
    def overloads(doc):
        lines = doc.strip().splitlines()
        if len(lines) > 1 and lines[1] == "Overloaded function.":
            parts = re.split(r"^\d+\. ", "\n".join(lines[2:]), flags=re.M)
            found = []
            for part in parts:
                if part.strip():
                    head, _, rest = part.strip().partition("\n")
                    found.append((head, rest))
            return found
        return [(lines[0], "\n".join(lines[1:]))]

    def enum(self, module_name, name, enum):
        qualified = f"{module_name}.{name}"
        doc = (enum.__doc__ or "").split("Members:")[0]
        self.lines += ["", f"### enum `{name}`", "", self.meaning(qualified, doc), "",
                       "| member | value | meaning |", "|---|---|---|"]
        entries = getattr(enum, "__entries")
        for key, member in enum.__members__.items():
            meaning = self.meaning(f"{qualified}.{key}", entries[key][1])
            self.lines.append(f"| `{key}` | {int(member)} | {_cell(meaning)} |")

    def cls(self, module_name, name, cls, instance_name=None):
        qualified = f"{module_name}.{name}"
        heading = f"`{instance_name}` (`{name}`)" if instance_name else f"class `{name}`"
        self.lines += ["", f"### {heading}", "", self.meaning(qualified, cls.__doc__)]
        if instance_name:
            self.lines += ["", f"`{module_name}.{instance_name}` is the one `{name}` object; the class has no "
                               "constructor."]
        self.members(module_name, qualified, cls)

    def module(self, module_name):
        module = importlib.import_module(module_name)
        self.lines += ["", f"## `{module_name}`", "", self.meaning(module_name, module.__doc__)]
        values = public_values(module_name)
        instances = {type(value): name for name, value in values.items()
                     if not isinstance(value, type) and not callable(value)}
        functions = [(name, value) for name, value in values.items()
                     if callable(value) and not isinstance(value, type)]
        if functions:
            self.lines += ["", "| function | meaning |", "|---|---|"]
            for name, function in functions:
                signature, text = self.overloads(function.__doc__ or "")[0]
                meaning = self.meaning(f"{module_name}.{signature}", text)
                self.lines.append(f"| `{_cell(signature)}` | {_cell(meaning)} |")
        classes = [(name, value) for name, value in values.items() if isinstance(value, type) and not is_enum(value)]
        for name, value in sorted(classes, key=lambda item: item[1] not in instances):
            self.cls(module_name, name, value, instances.get(value))
        for name, value in values.items():
            if is_enum(value):
                self.enum(module_name, name, value)


def reference():
    """(text of docs/controller-api.md, names without a meaning)"""
    tavrik = importlib.import_module("tavrik")
    names = ["tavrik"] + sorted(f"tavrik.{name}" for name, value in vars(tavrik).items()
                                if isinstance(value, types.ModuleType)) + ["_std_redirects"]
    generated = Reference()
    contents = ["", "Modules: " + ", ".join(f"[`{name}`](#{_anchor(name)})" for name in names) + "."]
    for name in names:
        generated.module(name)
    text = HEADER + "\n".join(contents + generated.lines) + "\n"
    return text, generated.missing
