"""The steps of a run: what each thread calls, drawn from the seed.

Step `i` of thread `t` comes from its own generator, seeded with
"<seed>/<t>/<i>", so a step is the same whatever ran before it: a run is
deterministic in what it calls (not in when), and a replay may leave steps
out. The callables are the listed surface (see surface.py); a step is the
source of one call, or a short block: a burst of one call in a loop, a print,
an exception report, a reference held across steps.

What was added to the draws after seeds had been run and kept (NEW_STEPS,
values.NEW_TEXTS, holding the interpreter lock in an entry function) is
drawn from a generator of its own, "<seed>/<t>/<i>/new": a seed draws from
its first generator what it drew before, and only some of its steps and
values give way to the new ones.
"""

import random
from dataclasses import dataclass

from . import surface as listed
from .values import TEXTS, Values, source_name

# Calls that end the program by design (a fatal log line ends it with 1).
EXCLUDED = {"tavrik.Logger.fatal"}

# What a controller does most, drawn more often and with fewer wrong types.
FOCUS = [
    "tavrik.gui.GuiClass.page", "tavrik.gui.GuiClass.message", "tavrik.gui.GuiClass.question",
    "tavrik.gui.GuiClass.close_dialog", "tavrik.gui.GuiClass.close_current_dialog",
    "tavrik.gui.GuiClass.toast_notify", "tavrik.gui.GuiClass.status", "tavrik.gui.GuiClass.status3",
    "tavrik.chart.ChartLineClass.add_point", "tavrik.chart.ChartLineClass.data", "tavrik.chart.ChartClass.active",
    "tavrik.chart.ChartClass.meta_data_list", "tavrik.chart.ChartClass.current_name",
    "tavrik.shell.ShellClass.append_stdout", "tavrik.shell.ShellClass.append_stderr",
    "tavrik.shell.ShellClass.changelogs", "tavrik.shell.ShellClass.upgradables",
    "tavrik.wifi.WifiClass.set_scan_results", "tavrik.wifi.WifiClass.set_login_data",
    "tavrik.wifi.WifiClass.state", "tavrik.wifi.WifiClass.ip_map_list",
    "tavrik.sensor.SensorClass.set_p_and_apply_offset", "tavrik.actuator.DOut.state",
]

# Calls that open something on screen: a burst of them stays short.
OPENS_DIALOGS = {"message", "question", "toast_notify", "toast_warn", "set_warnings_dialog_data",
                 "request_popup", "show_poweroff_dialog"}

# An object a controller built or looked up and keeps across steps.
HELD = 'H["a"]'

ENTRY_FUNCTIONS = (
    "actuator_toggle_from_cpp", "auto_value_from_cpp", "chart_action_from_cpp", "gui_value_from_cpp",
    "sensor_value_from_cpp", "settings_from_cpp", "shell_action_from_cpp", "simulator_value_from_cpp",
    "wifi_action_from_cpp",
)

EXCEPTIONS = [
    'FuzzError({text})', 'ValueError({text})', 'KeyError({any})', 'RuntimeError()', 'RecursionError("tief")',
    'UnprintableError()', 'TypeError({text}, {any})', 'MemoryError()', 'StopIteration()', 'ZeroDivisionError()',
    'Exception(*[{text}] * 3)', 'SystemExit(3)', 'KeyboardInterrupt()', 'GeneratorExit()',
]


# Steps added later, with their weights; together they take NEW_STEP_SHARE
# of the steps. The signal routes and SIGCHLD work from the interpreter's main
# thread only (init and the entry functions); elsewhere they raise.
NEW_STEPS = [
    ("hold_lock({seconds})", 4),
    ('signal_route("fresh_signal")', 1), ('signal_route("index")', 1), ('signal_route("faulthandler")', 1),
    ('signal_route("libc")', 1), ("ignore_children()", 1), ("enable_faulthandler()", 1),
    ("forward_from_huge_frame(name_length=10_000_000)", 1), ("forward_from_huge_frame(line_length=2_000_000)", 1),
    ("forward_from_huge_frame(name_length=100_000, line_length=100_000)", 1),
]
NEW_STEP_SHARE = 0.01
# The share of the entry functions' slow calls that hold the interpreter lock instead.
HOLD_SHARE = 0.3


@dataclass
class Step:
    src: str
    calls: int = 1  # calls the step makes (a burst makes many)
    pause: float = 0.0  # seconds the thread waits before it


@dataclass
class Plan:
    """What a seed fixes before the first step."""

    threads: list  # [(name, "init" or "ready")]
    daemon: bool  # whether the threads are daemons (if not, the end waits for them)
    entries: dict  # entry function -> "function", "none", "int" or "missing"
    init_steps: int


def _object_sources(surface):
    """Qualified class name -> sources of instances ({i} stands for an index)."""
    sources = {}

    def add(qualname, source):
        sources.setdefault(qualname, [])
        if source not in sources[qualname]:
            sources[qualname].append(source)

    for info in surface.classes.values():
        if info.instance:
            add(info.qualname, f"{listed.alias_of(info.module)}.{info.instance}")
    fixed = random.Random("objects")
    for _ in range(3):  # an element of an element of an instance at most
        for qualname, known in list(sources.items()):
            info = surface.classes[qualname]
            for member in info.members:
                returns = member.returns
                if returns is None or member.on_class:
                    continue
                inner = returns.args[0] if returns.name in ("Optional", "Annotated") and returns.args else returns
                for source in list(known):
                    if member.kind == "get" and inner.name in surface.classes:
                        add(inner.name, f"{source}.{member.name}")
                    elif member.kind == "get" and inner.name == "list" and inner.args \
                            and inner.args[0].name in surface.classes:
                        add(inner.args[0].name, f"{source}.{member.name}[{{i}}]")
                    elif member.kind == "dunder" and member.name == "__getitem__" and inner.name in surface.classes:
                        add(inner.name, f"{source}[{{i}}]")
                    elif member.kind == "method" and inner.name in surface.classes and len(member.params) == 1 \
                            and member.params[0].type.name in surface.enums:
                        enum = member.params[0].type.name
                        value = fixed.choice(list(surface.enums[enum]))
                        add(inner.name, f"{source}.{member.name}({source_name(enum)}.{value})")
    for info in surface.classes.values():
        constructor = next((m for m in info.members if m.kind == "init"), None)
        if constructor is not None and not any(p.default == "*" for p in constructor.params):
            add(info.qualname, f"{source_name(info.qualname)}()")
    return sources


class StepMaker:
    def __init__(self, surface, seed, constructors=None):
        self.surface = surface
        self.seed = seed
        self.objects = _object_sources(surface)
        # Constructors overloaded behind *args: their signatures as the live module lists them.
        self.constructors = constructors or {}
        for qualname, overloads in self.constructors.items():
            fixed = Values(random.Random(f"constructor/{qualname}"), surface, self.objects, wrong=0)
            for params in overloads:
                args = ", ".join(fixed.typed(p.type, 100)[0] for p in params)
                self.objects.setdefault(qualname, []).append(f"{source_name(qualname)}({args})")
        self.by_module = {}
        self.by_name = {}
        for member in surface.callables():
            name = f"{member.owner}.{member.name}"
            if name in EXCLUDED or not self._reachable(member):
                continue
            module = surface.classes[member.owner].module if member.owner in surface.classes else member.owner
            self.by_module.setdefault(module, []).append(member)
            self.by_name[name] = member
        self.focus = [self.by_name[name] for name in FOCUS if name in self.by_name]
        self.burstable = [m for m in self.by_name.values() if self._burstable(m)]

    def _reachable(self, member):
        if member.kind == "function" or member.on_class or member.kind == "init":
            return True
        return bool(self.objects.get(member.owner))

    @staticmethod
    def _burstable(member):
        if member.kind == "set":
            return member.params and member.params[0].type.name in ("str", "bool")
        if member.kind in ("method", "function"):
            required = [p for p in member.params if p.default is None]
            return bool(required) and all(p.type.name in ("str", "bool") for p in required) \
                or member.name == "add_point"
        return False

    # --- one seed --------------------------------------------------------

    def plan(self):
        rng = random.Random(f"{self.seed}/plan")
        threads = [(f"t{n}", rng.choice(["init", "ready", "ready"])) for n in range(rng.randint(1, 4))]
        entries = {}
        for name in ENTRY_FUNCTIONS:
            kind = "function"
            # The dialog reports are the watchdog's measure: that function is always there.
            if name != "gui_value_from_cpp" and rng.random() < 0.08:
                kind = rng.choice(["none", "int", "missing"])
            entries[name] = kind
        return Plan(threads, rng.random() > 0.2, entries, rng.choice([0, 0, 1, 3, 5]))

    def step(self, thread, index):
        rng = random.Random(f"{self.seed}/{thread}/{index}")
        new = random.Random(f"{self.seed}/{thread}/{index}/new")
        step = self._draw(rng, new)
        step.pause = self._pause(rng)
        return step

    def behaviour(self, entry, index):
        """The body of an entry function's call number `index`."""
        rng = random.Random(f"{self.seed}/entry/{entry}/{index}")
        new = random.Random(f"{self.seed}/entry/{entry}/{index}/new")
        values = Values(rng, self.surface, self.objects, new=new)
        roll = rng.random()
        if roll < 0.62:
            return "return None"
        if roll < 0.72:
            return "raise " + self._exception(rng, values)
        if roll < 0.80:
            return "return " + values.any(10_000)[0]
        if roll < 0.86:
            seconds = f"{rng.uniform(0.05, 1.0):.2f}"
            return f"hold_lock({seconds})" if new.random() < HOLD_SHARE else f"slow({seconds})"
        body = [self._draw(rng, new).src for _ in range(rng.randint(1, 3))]
        if rng.random() < 0.3:
            body.append("raise " + self._exception(rng, values))
        return "\n".join(body)

    # --- drawing ---------------------------------------------------------

    @staticmethod
    def _pause(rng):
        roll = rng.random()
        if roll < 0.7:
            return min(rng.expovariate(100.0), 0.1)
        if roll < 0.95:
            return rng.uniform(0.02, 0.2)
        return rng.uniform(0.5, 2.0)

    def _exception(self, rng, values):
        template = rng.choice(EXCEPTIONS)
        return template.format(text=values.text(100_000)[0], any=values.any(1000)[0])

    def _draw(self, rng, new):
        step = self._draw_first(rng, new)
        if new.random() < NEW_STEP_SHARE:
            # The first generator has drawn the step it drew before; this one takes its place.
            template = new.choices([src for src, _ in NEW_STEPS], [weight for _, weight in NEW_STEPS])[0]
            return Step(template.format(seconds=f"{new.uniform(0.05, 1.0):.2f}"))
        return step

    def _draw_first(self, rng, new):
        kind = rng.choices(["call", "focus", "burst", "print", "forward", "thread", "hold", "signal"],
                           [60, 25, 4, 4, 2, 1, 4, 1])[0]
        values = Values(rng, self.surface, self.objects, wrong=0.1 if kind == "focus" else 0.3, new=new)
        if kind == "call":
            module = rng.choice(sorted(self.by_module))
            return self._call(rng, values, rng.choice(self.by_module[module]))
        if kind == "focus" and self.focus:
            return self._call(rng, values, rng.choice(self.focus))
        if kind == "burst" and self.burstable:
            return self._burst(rng, values, rng.choice(self.burstable))
        if kind == "print":
            text = values.text()[0]
            return Step(rng.choice([f"print({text})", f"print({text}, file=sys.stderr)", f"write_stdout({text})",
                                    f"write_stderr({text})"]))
        if kind == "forward":
            return Step(f"raise_and_forward({values.text()[0]})")
        if kind == "thread":
            return Step(f"raising_thread({values.text(1000)[0]})")
        if kind == "signal":
            number = rng.choice(["signal.SIGTERM", "signal.SIGINT", "signal.SIGHUP"])
            return Step(f'take_signal({number}, "{rng.choice(["ignore", "own", "default"])}")')
        qualname = rng.choice(sorted(self.objects))
        source = rng.choice(self.objects[qualname]).format(i=rng.choice(["0", "1", "-1", "3"]))
        return Step(rng.choice([f'{HELD} = {source}', 'H.pop("a", None)']))

    def _target(self, rng, member):
        if member.kind == "function":
            return listed.alias_of(member.owner)
        if member.on_class or member.kind == "init":
            return source_name(member.owner)
        if rng.random() < 0.1:
            return HELD  # whatever an earlier step left there, if anything
        return rng.choice(self.objects[member.owner]).format(i=rng.choice(["0", "1", "2", "-1", "12", "99"]))

    def _arguments(self, rng, values, member):
        params = member.params
        if member.kind == "init" and any(p.default == "*" for p in params):
            overloads = self.constructors.get(member.owner) or [[]]
            params = rng.choice(overloads)
        args = []
        required = len(params)
        while required and params[required - 1].default is not None and rng.random() < 0.5:
            required -= 1
        keywords = False  # once one argument goes by name, the rest do too
        for param in params[:required]:
            src, _ = values.of(param.type, (f"{member.name}.{param.name}", param.name))
            keywords = keywords or (rng.random() < 0.1 and not param.name.startswith("arg"))
            args.append(f"{param.name}={src}" if keywords else src)
        roll = rng.random()
        if roll < 0.04:
            extra = values.any(1000)[0]
            args.append(f"extra={extra}" if keywords else extra)  # one too many
        elif roll < 0.07 and args:
            args.pop()  # one too few
        return ", ".join(args)

    def _call(self, rng, values, member):
        target = self._target(rng, member)
        if member.kind == "set":
            param = member.params[0]
            return Step(f"{target}.{member.name} = "
                        f"{values.of(param.type, (f'{member.name}.{param.name}', member.name))[0]}")
        if member.kind == "get":
            return Step(f"{target}.{member.name}")
        if member.kind == "dunder":
            return Step(self._dunder(values, member, target))
        return Step(f"{target}.{member.name}({self._arguments(rng, values, member)})")

    @staticmethod
    def _dunder(values, member, target):
        arg = lambda n: values.of(member.params[n].type)[0] if len(member.params) > n else values.any(100)[0]
        forms = {"__len__": f"len({target})", "__bool__": f"bool({target})", "__iter__": f"list({target})",
                 "__repr__": f"repr({target})", "__str__": f"str({target})", "__getitem__": f"{target}[{arg(0)}]",
                 "__setitem__": f"{target}[{arg(0)}] = {arg(1)}", "__eq__": f"{target} == {arg(0)}"}
        return forms.get(member.name, f"{target}.{member.name}()")

    def _burst(self, rng, values, member):
        dialogs = member.name in OPENS_DIALOGS
        n = rng.choice([10, 50, 300] if dialogs else [10, 100, 1000, 10_000])
        target = self._target(rng, member)

        def each(param):
            if member.name == "add_point":
                return "(_i * 0.25, float(_i % 17))"
            if param.type.name == "bool":
                return "_i % 2 == 0"
            if param.type.name == "str":
                return rng.choice(['f"Zeile {_i}"', 'f"<b>{_i}</b> & {_i}"', values.pick(TEXTS, 1000)[0]])
            return values.typed(param.type, 100)[0]

        if member.kind == "set":
            call = f"{target}.{member.name} = {each(member.params[0])}"
        else:
            required = [p for p in member.params if p.default is None]
            call = f"{target}.{member.name}({', '.join(each(p) for p in required)})"
        return Step(f"for _i in range({n}):\n    {call}", calls=n)
