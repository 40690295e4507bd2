"""The names a module of the embedded interpreter binds, walked as the
signature listing (signatures/listing.py) and the API reference
(reference/controller_api.py) both read them. The tests run this file before
either, in the same namespace."""

import importlib
import types


def first_line(function):
    """The first line of a bound function's doc string: its signature."""
    return (function.__doc__ or "").strip().splitlines()[0]


def public_values(module_name):
    """A module's own names, in binding order: no private names, no submodules."""
    module = importlib.import_module(module_name)
    return {name: value for name, value in vars(module).items()
            if not name.startswith("_") and not isinstance(value, types.ModuleType)}


def is_enum(value):
    return isinstance(value, type) and hasattr(value, "__members__")


def class_members(cls):
    """(name, property) and (name, method) of a bound class, in binding order:
    its properties, and the methods whose doc string starts with their signature."""
    for name, member in vars(cls).items():
        if isinstance(member, property):
            yield name, member
            continue
        function = getattr(cls, name)
        if callable(function) and (function.__doc__ or "").startswith(name + "("):
            yield name, function
