"""The signatures a module of the embedded interpreter shows, one line each, in
binding order: enums with their members, classes with their methods and
property getters and setters, module attributes with their class. Needs
apiwalk.py's names."""


def _class_lines(cls):
    for name, member in class_members(cls):
        if isinstance(member, property):
            yield f"    {name}: get {first_line(member.fget)}"
            if member.fset is not None:
                yield f"    {name}: set {first_line(member.fset)}"
        else:
            yield "    " + first_line(member)


def signature_lines(module_name):
    lines = []
    for name, value in public_values(module_name).items():
        if is_enum(value):
            members = ", ".join(f"{key}={int(member)}" for key, member in value.__members__.items())
            lines.append(f"enum {name}: {members}")
        elif isinstance(value, type):
            lines.append(f"class {name}")
            lines.extend(_class_lines(value))
        elif callable(value):
            lines.append(first_line(value))
        else:
            lines.append(f"{name}: {type(value).__name__}")
    return lines
