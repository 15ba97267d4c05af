"""Prints the benchmark table from the figures bench/run.sh collected ("<figure> <program> <value>")."""
import statistics
import sys
from collections import defaultdict

figures = defaultdict(lambda: defaultdict(list))
with open(sys.argv[1]) as results:
    for line in results:
        what, program, value = line.split()
        figures[what][program].append(float(value))


def one(what, program, reduce=statistics.median):
    values = figures[what].get(program)
    return reduce(values) if values else None


def show(value, digits):
    return "n/a" if value is None else f"{value:,.{digits}f}"


def ratio(a, b):
    return "n/a" if a is None or b is None or b == 0 else f"{a / b:.2f}"


rows = []


def row(label, what, digits, target, check, reduce=statistics.median, scale=1.0, reference_what=None):
    t, x, m = (one(what, p, reduce) for p in ("tavrix", "xclock", "minimal"))
    if reference_what:
        x, m = one(reference_what, "xclock", reduce), one(reference_what, "minimal", reduce)
    t, x, m = (None if v is None else v * scale for v in (t, x, m))
    met = "n/a" if t is None else ("yes" if check(t, x, m) else "NO")
    rows.append((label, show(t, digits), show(x, digits), show(m, digits), ratio(t, x), ratio(t, m), target, met))


def date_mode(what, program):
    return one(what, "tavrix_date" if program == "tavrix" else program)


runs = len(figures["startup"].get("tavrix", []))
seconds = int(one("seconds", "all") or 60)
row(f"start-up, median of {runs} (ms)", "startup", 0, "<= 1.2 x xclock", lambda t, x, m: x and t <= 1.2 * x)
row("peak memory VmHWM after 10 s (MiB)", "hwm", 1, "<= 1.15 x minimal Qt",
    lambda t, x, m: m and t <= 1.15 * m, scale=1 / 1024)
row(f"CPU over {seconds} s, time mode (ms)", "cpu", 1, "<= 2 x xclock", lambda t, x, m: x and t <= 2 * x, scale=1 / 1000)
figures["cpu_date"]["tavrix"] = figures["cpu"].get("tavrix_date", [])
row(f"CPU over {seconds} s, date mode (ms)", "cpu_date", 1, "<= 2 x xclock", lambda t, x, m: x and t <= 2 * x,
    scale=1 / 1000, reference_what="cpu")
row("instructions per tick (callgrind)", "instr", 0, "<= 4 x xclock", lambda t, x, m: x and t <= 4 * x)
row(f"displayed-second lag, median of {seconds} (ms)", "lag", 1, "", lambda t, x, m: True)
row(f"displayed-second lag, worst of {seconds} (ms)", "lag", 1, "< 20 ms", lambda t, x, m: t < 20, reduce=max)
row("settings save (ms)", "save", 2, "< 5 ms", lambda t, x, m: t < 5, scale=1 / 1000)
row("settings load (ms)", "load", 2, "< 5 ms", lambda t, x, m: t < 5, scale=1 / 1000)

header = ("figure", "Tavrix", "xclock", "minimal Qt", "÷ xclock", "÷ minimal", "target", "met")
widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print("| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |")
floor = one("cpu", "floor")
xclock_cpu = one("cpu", "xclock")
if floor is not None and xclock_cpu:
    print(f"\nQt's repaint floor (bench/repaint_floor.cpp: a window of the clock's size repainting a "
          f"digit-sized part each second, drawing nothing): CPU {floor / 1000:.1f} ms over the same "
          f"seconds, {floor / xclock_cpu:.2f} x xclock.")
spread = figures["startup"]
if spread:
    print("\nstart-up runs (ms): " + "; ".join(
        f"{p} {min(v):.0f}..{max(v):.0f}" for p, v in spread.items()))
