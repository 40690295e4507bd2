"""The signatures a module of the embedded interpreter shows, one line each, in
binding order: enums with their members, classes with their methods and
property getters and setters, module attributes with their class."""

import importlib, types

def _first_line(function):
    return (function.__doc__ or "").strip().splitlines()[0]

def _class_lines(cls):
    for name, member in vars(cls).items():
        if isinstance(member, property):
            yield f"    {name}: get {_first_line(member.fget)}"
            if member.fset is not None:
                yield f"    {name}: set {_first_line(member.fset)}"
            continue
        function = getattr(cls, name)
        if callable(function) and (function.__doc__ or "").startswith(name + "("):
            yield "    " + _first_line(function)

def signature_lines(module_name):
    lines = []
    for name, value in vars(importlib.import_module(module_name)).items():
        if name.startswith("_") or isinstance(value, types.ModuleType):
            continue
        if isinstance(value, type) and hasattr(value, "__members__"):
            members = ", ".join(f"{key}={int(member)}" for key, member in value.__members__.items())
            lines.append(f"enum {name}: {members}")
        elif isinstance(value, type):
            lines.append(f"class {name}")
            lines.extend(_class_lines(value))
        elif callable(value):
            lines.append(_first_line(value))
        else:
            lines.append(f"{name}: {type(value).__name__}")
    return lines
