"""Writes a plain stub file of the embedded module `tavrik` (stub mode)."""

import inspect
import os


def _describe(module, indent=""):
    lines = []
    for name, value in sorted(vars(module).items()):
        if name.startswith("_"):
            continue
        if inspect.ismodule(value):
            continue
        if inspect.isclass(value):
            lines.append(f"{indent}class {name}: ...")
        elif callable(value):
            lines.append(f"{indent}def {name}(*args, **kwargs): ...")
        else:
            lines.append(f"{indent}{name}: {type(value).__name__}")
    return lines


def write_stubs(tavrik):
    target = os.environ.get("TAVRIK_STUB_DIR", os.path.join(os.getcwd(), "stubs"))
    package = os.path.join(target, "tavrik")
    os.makedirs(package, exist_ok=True)
    with open(os.path.join(package, "__init__.pyi"), "w", encoding="utf-8") as out:
        out.write("\n".join(_describe(tavrik)) + "\n")
    for name, value in sorted(vars(tavrik).items()):
        if inspect.ismodule(value):
            with open(os.path.join(package, f"{name}.pyi"), "w", encoding="utf-8") as out:
                out.write("\n".join(_describe(value)) + "\n")
