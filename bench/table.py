# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the benchmark table from the figures bench/run.sh collected ("<figure> <program> <value>")."""
import statistics
import sys
from collections import defaultdict

figures = defaultdict(lambda: defaultdict(list))
with open(sys.argv[1]) as results:
    for line in results:
        what, program, value = line.split()
        figures[what][program].append(float(value))

PROGRAMS = ("tavrix", "xclock", "minimal", "floor")


def one(what, program, reduce=statistics.median):
    values = figures[what].get(program)
    return reduce(values) if values else None


def show(value, digits):
    return "n/a" if value is None else f"{value:,.{digits}f}"


rows = []


def row(label, what, digits, target="", check=None, reduce=statistics.median, scale=1.0):
    v = {p: one(what, p, reduce) for p in PROGRAMS}
    v = {p: None if x is None else x * scale for p, x in v.items()}
    if not check or v["tavrix"] is None:
        met = ""
    else:
        try:
            met = "yes" if check(v) else "NO"
        except TypeError:
            met = "n/a"
    rows.append([label] + [show(v[p], digits) for p in PROGRAMS] + [target, met])


runs = len(figures["startup"].get("tavrix", []))
seconds = int(one("seconds", "all") or 60)
row(f"start-up, median of {runs} (ms)", "startup", 0, "<= 1.0 x minimal Qt",
    lambda v: v["tavrix"] <= v["minimal"])
row("wake-ups per second, all threads, active", "wake_active", 2, "<= repaint floor",
    lambda v: v["tavrix"] <= v["floor"])
row("wake-ups per second, all threads, inactive", "wake_inactive", 2, "<= repaint floor",
    lambda v: v["tavrix"] <= v["floor"])
row("threads, active", "threads_active", 0)
row(f"CPU over {seconds} s, active (ms)", "cpu_active", 1, "<= 1.0 x floor",
    lambda v: v["tavrix"] <= v["floor"], scale=1 / 1000)
row(f"CPU over {seconds} s, inactive (ms)", "cpu_inactive", 1, "<= 1.0 x floor",
    lambda v: v["tavrix"] <= v["floor"], scale=1 / 1000)
row(f"CPU over {seconds} s, date mode, inactive (ms)", "cpu_date", 1, scale=1 / 1000)
row("peak memory VmHWM at 50 pt (MiB)", "hwm50", 1, "", scale=1 / 1024)
row("peak memory VmHWM at 3000 pt (MiB)", "hwm3000", 1, "< 60 MiB", lambda v: v["tavrix"] < 60, scale=1 / 1024)
row(f"displayed-second lag at 50 pt, median of {seconds} (ms)", "lag", 1)
row(f"displayed-second lag at 50 pt, worst of {seconds} (ms)", "lag", 1, reduce=max)
row(f"displayed-second lag at 3000 pt, worst of {len(figures['lag3000'].get('tavrix', []))} (ms)", "lag3000", 1, "< 50 ms", lambda v: v["tavrix"] < 50,
    reduce=max)
row("instructions per tick, active (callgrind)", "instr_active", 0, "<= 2 x xclock",
    lambda v: v["tavrix"] <= 2 * v["xclock"])
row("instructions per tick, inactive (callgrind)", "instr_inactive", 0, "<= 2 x xclock",
    lambda v: v["tavrix"] <= 2 * v["xclock"])
# Against xclock's own count: it makes no glyph images of its own to leave out.
row("instructions per tick, active, glyph images made (callgrind)", "instr_made_active", 0, "<= 2 x xclock",
    lambda v: v["tavrix"] <= 2 * one("instr_active", "xclock"))
row("instructions per tick, inactive, glyph images made (callgrind)", "instr_made_inactive", 0, "<= 2 x xclock",
    lambda v: v["tavrix"] <= 2 * one("instr_inactive", "xclock"))
row(f"pixels repainted per new second, median of {seconds}", "area", 0)
row(f"pixels repainted per new second, largest of {seconds}", "area", 0, reduce=max)
row("settings save (ms)", "save", 2, scale=1 / 1000)
row("settings load (ms)", "load", 2, scale=1 / 1000)

rows = [r for r in rows if any(c != "n/a" for c in r[1:5])]

header = ["figure", "Tavrix", "xclock", "minimal Qt", "repaint floor", "target", "met"]
widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print("| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |")
spread = figures["startup"]
if spread:
    print("\nstart-up runs (ms): " + "; ".join(f"{p} {min(v):.0f}..{max(v):.0f}" for p, v in spread.items()))
print("\nCPU figures are µs-exact sums of all threads' time on the processor (schedstat); wake-ups are "
      "voluntary context switches of all threads.")
