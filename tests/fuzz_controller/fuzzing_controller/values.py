"""The table of hostile values and the source of a value for a listed type.

Every value is Python source (see prelude): a literal or a helper call. Each
table row gives the source and its rough size (characters or entries), so
that a list of them stays within what a controller could really send: a list
of 100 000 entries, yes; 100 000 texts of 100 000 characters each, no.

`Values.of(type, name)` gives a value of the listed type most of the time
(itself often hostile: NaN for a float, 2**31 for an int, markup for a text)
and a value of any other kind otherwise; where the name of the argument or
property says what the panel expects (dialog options, scan results, package
rows, chart points), it builds that shape, with hostile parts.
"""

TEXTS = [
    ('""', 1), ('"Lauge"', 5), ('"Säure – Überdruck ✓"', 20), ('"Status 1"', 8), ('"Ä"', 1),
    ('repeat("x", 100000)', 100000), ('repeat("Wort ", 20000)', 100000), ('repeat("Zeile\\n", 5000)', 30000),
    ('"<b>fett</b> & <i>kursiv</i> &amp; &lt;"', 40), ('"&"', 1), ('"&&x"', 3), ('"<b>"', 3),
    ('"</b></i></table></div>"', 25), ('repeat("</span>", 1000)', 7000),
    ('img(REGULAR)', 60), ('img(FIFO)', 60), ('img(MISSING)', 60), ('img(LARGE)', 60), ('img(DIR)', 60),
    ('img("/dev/zero")', 40), ('img("http://192.0.2.1/bild.png")', 40), ('img("qrc:/tavrik/fehlt.svg")', 40),
    ('img(REGULAR, \' width="30000" height="30000"\')', 90), ('repeat(img(REGULAR), 2000)', 120000),
    ('"Bild " + img(FIFO) + " und " + img(REGULAR)', 140), ('"<br>" + img(LARGE) + "<br>" + img(MISSING)', 140),
    ('repeat("<table><tr><td>", 300)', 4500), ('\'<span style="font-size:100000px">A</span>\'', 40),
    ('\'<font size="7000">B</font>\'', 30), ('\'<a href="file:///etc/passwd">Link</a>\'', 40),
    ('"\\u202eRTL\\u202c \\u0635\\u0644\\u0627\\u0629"', 10), ('repeat("e\\u0301", 5000)', 10000),
    ('repeat("\\U0001F600", 1000)', 2000), ('"\\ud800"', 1), ('"a\\udfffb"', 3), ('"a\\x00b"', 3),
    ('"\\x1b[31mrot\\x1b[0m"', 12), ('"erste\\n[CRIT ][2026-01-01 00:00:00][0:0:0] gefälscht"', 50),
    ('repeat("\\r\\n", 1000)', 2000), ('"%s%n%d%x %1 %2 {0} {}"', 20), ('"\\t\\v\\f\\x7f\\x85"', 5),
    ('repeat("\\u200b", 10000)', 10000), ('"\\ufeff\\ufffe\\uffff"', 3), ('"javascript:alert(1)"', 20),
    ('"$(echo eingeschleust); `echo x`"', 30), ('"__proto__"', 9), ('"toString"', 8), ('"nan"', 3),
    ('"1e309"', 5), ('"-0"', 2), ('"\\\\"', 1), ('"\\"\'"', 2), ('StrSub("abc")', 3),
    ('img("/proc/self/pagemap")', 50), ('img("/proc/self/mem")', 50), ('img("/sys/kernel/notes")', 50),
    ('img(swapping())', 60), ('"Frage " + img(swapping())', 70), ('img(bomb())', 60), ('bombs(10)', 700),
    ('big_pictures(20)', 1800), ('img("data:image/png;base64,iVBORw0KGgo=")', 60),
    ('"<style>p { font-size: 20000px }</style><p>" + repeat("Absatz ", 500) + "</p>"', 3600),
    ('\'<span style="font-size:&#53;0000px">A</span>\'', 45), ('\'<span style="font-size:+50000px">A</span>\'', 45),
    ('\'<span style="font-size:50/**/000px">A</span>\'', 45), ('"<script>x</script><!-- <b> -->" * 3', 90),
    ('repeat("<b>x</b>", 20000)', 160000), ('repeat("<ul><li>", 2000)', 16000), ('repeat("x<br>", 20000)', 100000),
]

# Texts added after seeds had been run and kept: drawn from a stream of their
# own (see Values), so that a seed keeps the steps it drew before, apart from
# the values these take the place of.
NEW_TEXTS = [
    ('drawn_small(PICTURE_4000, 48)', 5000), ('"Bilder " + drawn_small(PICTURE_1000, 200)', 20000),
    ('drawn_small(PICTURE_4000, 8, side=400)', 1000), ('img(PICTURE_16BIT)', 60),
    ('img(PICTURE_16BIT, \' width="40" height="40"\')', 90), ('drawn_small(PICTURE_16BIT_SMALL, 20)', 2000),
    ('stacked_marks(9999)', 10000), ('"<b>" + stacked_marks(9999, "Ä", "\\u0308") + "</b>"', 10010),
    ('repeat(stacked_marks(100, "e"), 50)', 5050), ('stacked_marks(40)', 41),
]
# The share of text draws that take a new text instead.
NEW_TEXT_SHARE = 0.04

# Texts of millions of characters: drawn only now and then, as a whole value.
HUGE_TEXTS = [
    ('repeat("x", 10000000)', 10_000_000), ('repeat("Wort ", 2000000)', 10_000_000),
    ('repeat("<b>x</b>", 1000000)', 8_000_000), ('repeat("Zeile\\n", 1000000)', 6_000_000),
]

FLOATS = [
    ('nan', 1), ('inf', 1), ('-inf', 1), ('1e300', 1), ('-1e300', 1), ('1e-300', 1), ('5e-324', 1),
    ('-0.0', 1), ('0.0', 1), ('0.5', 1), ('2.5', 1), ('7.3', 1), ('-1.0', 1), ('2.0 ** 31', 1), ('1e15', 1),
    ('FloatSub(1.5)', 1),
]

INTS = [
    ('0', 1), ('1', 1), ('-1', 1), ('3', 1), ('7', 1), ('13', 1), ('99', 1), ('2 ** 31 - 1', 1), ('2 ** 31', 1),
    ('-2 ** 31', 1), ('-2 ** 31 - 1', 1), ('2 ** 63', 1), ('2 ** 64', 1), ('10 ** 30', 1), ('-10 ** 30', 1),
    ('IntSub(3)', 1), ('True', 1),
]

BOOLS = [('True', 1), ('False', 1)]

ODD = [
    ('None', 1), ('object()', 1), ('Weird()', 1), ('b"bytes"', 5), ('bytearray(b"ab")', 2), ('1 + 2j', 1),
    ('...', 1), ('(lambda: None)', 1), ('LyingLen()', 3), ('failing_iter(5)', 5), ('range(100000)', 100000),
    ('frozenset({1, 2})', 2), ('type', 1), ('sys', 1), ('threading.Lock()', 1), ('memoryview(b"abc")', 3),
    ('FuzzError("x")', 1),
]

NESTED = [
    ('deep_list(65)', 65), ('deep_list(1000)', 1000), ('deep_list(10000)', 10000), ('deep_dict(65)', 65),
    ('deep_dict(1000)', 1000), ('cyclic_list()', 3), ('cyclic_dict()', 3),
]

LISTS = [
    ('[]', 1), ('[0] * 100000', 100000), ('["x"] * 100000', 100000), ('points(100000)', 200000),
    ('[None] * 1000', 1000), ('[nan] * 1000', 1000), ('list(range(100000))', 100000), ('[{}] * 1000', 1000),
    ('[[1, 2]] * 1000', 2000), ('[[nan, inf]]', 2), ('[(1.0, 2.0, 3.0)]', 3), ('[("a", "b")]', 2),
]

DICTS = [
    ('{}', 1), ('{"a": 1}', 1), ('{1: 2}', 1), ('{None: 1}', 1), ('{(1, 2): 3}', 1), ('big_dict(100000)', 100000),
    ('{"": None}', 1), ('{"x": Weird()}', 1), ('{"__proto__": {"a": 1}}', 2), ('{"constructor": 1, "toString": 2}', 2),
]

ANY = TEXTS + FLOATS + INTS + BOOLS + ODD + NESTED + LISTS + DICTS

# What one value may weigh (characters or entries), and one step in all.
VALUE_BUDGET = 250_000
SIZES = [0, 1, 2, 3, 5, 10, 100, 1000, 10_000, 100_000]
SIZE_WEIGHTS = [8, 10, 8, 6, 6, 5, 4, 3, 2, 1]

# Dialog ids, durations and channel numbers as a controller might pass them.
DIALOG_IDS = ['1', '2', '7', '42', '0', '-1', '-5', '2 ** 31 - 1', '2 ** 31', '2 ** 63', '-2 ** 31 - 1', '10 ** 20']
DURATIONS = ['0', '1', '1000', '60000', '-1', '2 ** 31 - 1', '2 ** 31', '10 ** 12']
CATEGORIES = ['"info"', '"warning"', '"error"', '"success"', '""', '"rot"']
QUESTION_KEYS = ['"yes"', '"no"', '"id"', '"description"', '"component"', '"open"', '"color"', '"category"',
                 '"title"', '"text"', '"width"', '"height"', '"x"', '"y"', '"modal"', '"closePolicy"', '"parent"',
                 '"__proto__"', '"toString"', '"constructor"', '"visible"', '"z"']
PACKAGE_KEYS = ['"name"', '"version"', '"arch"', '"description"', '"name2"', '"versionNew"', '"versionOld"',
                '"urgency"', '"lastChange"', '"changelogAvailable"']
INTERFACE_KEYS = ['"name"', '"ip4"', '"type_"', '"is_wg"']
PATHS = ['FIFO', 'MISSING', 'REGULAR', 'DIR', '"/dev/null"', '""', '"/dev/gpiochip0"', '"gpiochip0"',
         'repeat("/a", 5000)', '"\\x00"']
CHANNELS = ['0', '1', '17', '27', '-1', '63', '64', '1000', '2 ** 31', '2 ** 32 + 17']
FACTORS = ['1.0', '0.5', '2.0', '0.0', '-1.0', 'nan', 'inf', '1e300', '1e-300', '50.0', '0.01']


class Values:
    """Value sources for one step, drawn from `rng`; the new texts from `new`,
    a generator of its own, so that `rng` draws what it drew before they came."""

    def __init__(self, rng, surface, objects, wrong=0.3, new=None):
        self.rng = rng
        self.surface = surface
        self.objects = objects  # qualified class name -> sources of instances
        self.wrong = wrong
        self.new = new

    # --- plain draws -------------------------------------------------------

    def pick(self, table, budget=VALUE_BUDGET):
        fitting = [row for row in table if row[1] <= budget] or [min(table, key=lambda row: row[1])]
        return self.rng.choice(fitting)

    def text(self, budget=VALUE_BUDGET):
        if budget >= VALUE_BUDGET and self.rng.random() < 0.005:
            drawn = self.rng.choice(HUGE_TEXTS)
        else:
            drawn = self.pick(TEXTS, budget)
        if self.new is not None and self.new.random() < NEW_TEXT_SHARE:
            fitting = [row for row in NEW_TEXTS if row[1] <= budget]
            if fitting:
                return self.new.choice(fitting)
        return drawn

    def any(self, budget=VALUE_BUDGET):
        return self.pick(ANY, budget)

    def size(self, budget):
        fitting = [(s, w) for s, w in zip(SIZES, SIZE_WEIGHTS) if s <= budget]
        return self.rng.choices([s for s, _ in fitting], [w for _, w in fitting])[0]

    # --- typed -------------------------------------------------------------

    def of(self, type_, names=(), budget=VALUE_BUDGET):
        """Source and size of a value of type `type_` for an argument or property
        known by `names` (its own name, and the callable's name with it)."""
        hinted = next((HINTS[name] for name in names if name in HINTS), None)
        if hinted is not None and self.rng.random() < 0.6:
            return hinted(self, budget)
        if self.rng.random() < self.wrong:
            return self.any(budget)
        return self.typed(type_, budget)

    def typed(self, type_, budget=VALUE_BUDGET):
        name, args = type_.name, type_.args
        if name == "str":
            return self.text(budget)
        if name == "float":
            return self.pick(FLOATS + INTS[:8])
        if name == "int":
            return self.pick(INTS)
        if name == "bool":
            return self.pick(BOOLS)
        if name in ("object", "typing.Any", "None"):
            return self.any(budget)
        if name == "Optional":
            return ('None', 1) if self.rng.random() < 0.2 else self.typed(args[0], budget)
        if name == "Annotated":
            return self.typed(args[0], budget)
        if name in ("list", "typing.Iterable", "Iterable", "Iterator"):
            return self.sequence(args[0] if args else None, budget)
        if name == "set":
            src, size = self.sequence(args[0] if args else None, min(budget, 100), literal=True)
            return (f"set({src})", size)
        if name == "tuple":
            return self.tuple_of(args, budget)
        if name == "dict":
            return self.mapping(args[1] if len(args) > 1 else None, budget)
        if name in self.surface.enums:
            return self.enum(name)
        if name in self.surface.classes:
            return self.instance(name)
        return self.any(budget)

    def element(self, type_, budget):
        if type_ is None or self.rng.random() < self.wrong / 2:
            return self.any(budget)
        return self.typed(type_, budget)

    def sequence(self, element_type, budget, literal=False):
        n = self.size(budget)
        if n == 0:
            return ('[]', 1)
        if n <= 5 or literal:
            parts = [self.element(element_type, budget // max(n, 1)) for _ in range(min(n, 5))]
            return ("[" + ", ".join(src for src, _ in parts) + "]", sum(size for _, size in parts) + 1)
        src, size = self.element(element_type, max(1, budget // n))
        if self.rng.random() < 0.5:
            return (f"[{src}] * {n}", size * n)
        # Varied entries: the value's own source with the index mixed in where it is a text.
        if element_type is not None and element_type.name == "str":
            return (f'[f"{{_j}}" for _j in range({n})]', 8 * n)
        return (f"[{src} for _j in range({n})]", size * n)

    def tuple_of(self, args, budget):
        arity = len(args)
        roll = self.rng.random()
        if roll < 0.1:
            arity = max(0, arity - 1)
        elif roll < 0.2:
            arity += 1
        parts = [self.element(args[i] if i < len(args) else None, budget // max(arity, 1)) for i in range(arity)]
        inner = ", ".join(src for src, _ in parts)
        return (f"({inner},)" if arity == 1 else f"({inner})", sum(size for _, size in parts) + 1)

    def mapping(self, value_type, budget):
        n = self.size(min(budget, 10_000))
        if n > 5:
            src, size = self.element(value_type, max(1, budget // n))
            return (f"big_dict({n}, {src})", size * n)
        items = []
        total = 1
        for _ in range(n):
            key = self.pick(TEXTS, 100)[0] if self.rng.random() < 0.8 else self.pick(INTS + ODD[:3])[0]
            value, size = self.element(value_type, budget // max(n, 1))
            items.append(f"{key}: {value}")
            total += size
        return ("{" + ", ".join(items) + "}", total)

    def enum(self, qualname):
        members = self.surface.enums[qualname]
        owner = source_name(qualname)
        roll = self.rng.random()
        if roll < 0.75 or not members:
            return (f"{owner}.{self.rng.choice(list(members))}", 1)
        if roll < 0.85:
            # A value the enum does not list.
            return (f"{owner}({self.rng.choice(['-1', '99', '2 ** 31 - 1', str(max(members.values()) + 1)])})", 1)
        if roll < 0.93:
            return (str(self.rng.choice(list(members.values()))), 1)
        other = self.rng.choice(list(self.surface.enums))
        return (f"{source_name(other)}.{self.rng.choice(list(self.surface.enums[other]))}", 1)

    def instance(self, qualname):
        sources = self.objects.get(qualname) or []
        if not sources or self.rng.random() < 0.1:
            # An instance of another class, or a held one that may be gone.
            return self.rng.choice([('H.get("a")', 1), ('object()', 1), ('gui.Gui', 1), ('chart.Chart.p', 1),
                                    ('actuator.Actuator.pumpe', 1)])
        source = self.rng.choice(sources)
        return (source.format(i=self.rng.choice(["0", "1", "5", "12", "-1", "-100", "2 ** 31"])), 1)


def source_name(qualname):
    """tavrik.gui.PageEnum -> gui.PageEnum: the names a step's source uses."""
    module, _, name = qualname.rpartition(".")
    if module == "tavrik":
        return f"tavrik.{name}"
    return f"{module.rsplit('.', 1)[-1]}.{name}"


# --- shapes the panel expects, named by argument or property ---------------

def _choice(values, table):
    return (values.rng.choice(table), 1)


def _options(values, budget):
    n = values.rng.choice([0, 1, 2, 3, 5, 8])
    items = []
    for _ in range(n):
        key = values.rng.choice(QUESTION_KEYS) if values.rng.random() < 0.85 else values.text(100)[0]
        if key == '"id"':
            value = values.rng.choice(DIALOG_IDS)
        elif key == '"component"':
            value = values.rng.choice(['"MyYesNoDialog"', '"Fehlt"', '"__proto__"', values.text(1000)[0]])
        else:
            value = values.any(budget // 8)[0]
        items.append(f"{key}: {value}")
    return ("{" + ", ".join(items) + "}", 10 * n)


def _points(values, budget):
    n = values.size(min(budget // 2, 100_000))
    roll = values.rng.random()
    if roll < 0.6:
        step = values.rng.choice(["0.25", "1.0", "0.001", "3600.0"])
        return (f"points({n}, step={step})", 2 * n)
    if roll < 0.8:
        y = values.pick(FLOATS)[0]
        return (f"points({n}, y={y})", 2 * n)
    x0 = values.pick(FLOATS)[0]
    return (f"points({n}, x0={x0})", 2 * n)


def _point(values, budget):
    x = values.pick(FLOATS + INTS[:6])[0] if values.rng.random() < 0.4 else f"time.monotonic() % 3600"
    y = values.pick(FLOATS + INTS[:6])[0]
    return (f"({x}, {y})", 2)


def _rows(keys):
    def build(values, budget):
        n = values.size(min(budget, 10_000))
        chosen = [k for k in keys if values.rng.random() < 0.85]
        value = values.text(max(1, budget // max(n * max(len(chosen), 1), 1)))[0] \
            if values.rng.random() < 0.7 else values.any(max(1, budget // max(n, 1)))[0]
        return (f"rows({n}, [{', '.join(chosen)}], {value})", n * max(len(chosen), 1))
    return build


def _networks(values, budget):
    n = values.size(min(budget, 10_000))
    name = values.text(max(1, budget // max(n, 1)))[0]
    quality = values.rng.choice(["50", "None", "-1", "101", "2 ** 31", "nan", '"gut"'])
    is5 = values.rng.choice(["True", "False", "None", '"ja"'])
    return (f"networks({n}, name={name}, quality={quality}, is5={is5})", n)


def _catalogue(values, budget):
    n = values.size(min(budget, 5000))
    result = values.rng.choice(['"success"', '"warning"', '"error"', '""', values.text(100)[0]])
    return (f"catalogue({n}, name={values.text(max(1, budget // max(n, 1)))[0]}, result={result})", n)


def _changelogs(values, budget):
    n = values.size(min(budget, 1000))
    changes = values.rng.choice(["0", "1", "3", "100"])
    urgency = values.rng.choice(['"low"', '"medium"', '"high"', '"emergency"', '""', values.text(100)[0]])
    return (f"changelogs({n}, name={values.text(max(1, budget // max(n, 1)))[0]}, changes={changes}, "
            f"urgency={urgency})", n * int(changes or 1))


HINTS = {
    "options": _options,
    "id_": lambda values, budget: _choice(values, DIALOG_IDS),
    "duration": lambda values, budget: _choice(values, DURATIONS),
    "category": lambda values, budget: _choice(values, CATEGORIES),
    "path_to_dev": lambda values, budget: _choice(values, PATHS),
    "channel": lambda values, budget: _choice(values, CHANNELS),
    "line": lambda values, budget: _choice(values, CHANNELS),
    "factor": lambda values, budget: _choice(values, FACTORS),
    "data": _points,
    "add_point.arg0": _point,
    "scan_results": _networks,
    "set_scan_results.arg0": _networks,
    "installed": _rows(PACKAGE_KEYS[:5]),
    "upgradables": _rows(PACKAGE_KEYS[:1] + PACKAGE_KEYS[5:]),
    "ip_map_list": _rows(INTERFACE_KEYS),
    "meta_data_list": _catalogue,
    "changelogs": _changelogs,
}
