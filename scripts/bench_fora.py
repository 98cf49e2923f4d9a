#!/usr/bin/env python3
"""What the clerk waits for, measured from outside the program: keys sent with xdotool to
the program running under Xvfb and a window manager, and the time from each key until the
program's main thread goes idle (its CPU time, read from /proc, stops growing).

  scripts/bench_fora.py PROGRAM_FOLDER DISPLAY OUT.tsv STEPS.tsv [ROUNDS]

PROGRAM_FOLDER holds merovix and its config.ini; STEPS.tsv the steps, one a line,
"name<TAB>kind<TAB>argument", kind one of keys (xdotool keys, not measured), key (measured),
clique (x y inside the active window, not measured), click (the same, measured), type (text, typed 30 ms a key and measured whole), shot
(a screenshot's file, with BENCH_SHOTS set); "{NOTA_FIM}" stands for the digits of
$BENCH_NOTA_FIM, one key each. DISPLAY is a display already running with a
window manager. Each round starts the program, runs the steps and ends it; OUT.tsv gets
one line per measured step and round ("name<TAB>ms")."""
import os, subprocess, sys, time

IDLE_MS = 150       # no CPU on the main thread for this long: idle
TIMEOUT_MS = 30000  # a step that never settles is reported as this


def cpu_ns(pid):
    # The main thread's time on a CPU, in nanoseconds (schedstat's first field).
    with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def settle(pid, start):
    """Milliseconds from `start` until the main thread last ran before an idle spell."""
    last = cpu_ns(pid)
    last_change = time.monotonic()
    while True:
        time.sleep(0.002)
        now = time.monotonic()
        try:
            c = cpu_ns(pid)
        except FileNotFoundError:
            return None
        if c != last:
            last, last_change = c, now
        elif (now - last_change) * 1000 >= IDLE_MS:
            return (last_change - start) * 1000
        if (now - start) * 1000 > TIMEOUT_MS:
            return TIMEOUT_MS


def xdo(display, *args):
    subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": f":{display}"}, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def key(display, pid, keys, measure=True):
    start = time.monotonic()
    xdo(display, "key", "--clearmodifiers", *keys)
    ms = settle(pid, start)
    return ms if measure else None


def click(display, pid, x, y, measure=True):
    # x, y inside the active window (the main window, or the form open over it).
    xdo(display, "getactivewindow", "mousemove", "--window", "%1", str(x), str(y))
    start = time.monotonic()
    xdo(display, "click", "1")
    ms = settle(pid, start)
    return ms if measure else None


def typed(display, pid, text):
    """The text typed as a clerk types it (the keys within the keyboard interval, so that
    they add up to one search), timed from the first key to idle."""
    start = time.monotonic()
    xdo(display, "type", "--delay", "30", text)
    return settle(pid, start)


def main():
    folder, display, out = sys.argv[1], sys.argv[2], sys.argv[3]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    env = {**os.environ, "DISPLAY": f":{display}", "QT_QPA_PLATFORM": "xcb", "LANG": "C.UTF-8"}
    nota = " ".join(os.environ.get("BENCH_NOTA_FIM", ""))
    steps = [s.replace("{NOTA_FIM}", nota).split("\t")
             for s in open(sys.argv[4], encoding="utf-8").read().splitlines() if s and not s.startswith("#")]
    with open(out, "a", encoding="utf-8") as tsv:
        for r in range(rounds):
            prog = subprocess.Popen([os.path.join(folder, "merovix")], cwd=folder, env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            pid = prog.pid
            try:
                start = time.monotonic()
                # The main window mapped, then the start settled.
                subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Merovix"], env=env,
                               stdout=subprocess.DEVNULL, timeout=60)
                tsv.write(f"fora: partida\t{settle(pid, start):.1f}\n")
                for step in steps:
                    name, kind, arg = step[0], step[1], step[2]
                    if kind == "keys":  # keys sent, not measured (reaching the place)
                        key(display, pid, arg.split(), measure=False)
                    elif kind == "key":
                        ms = key(display, pid, arg.split())
                        tsv.write(f"fora: {name}\t{ms:.1f}\n")
                    elif kind in ("click", "clique"):  # a click, measured or not
                        x, y = arg.split()
                        ms = click(display, pid, int(x), int(y), measure=kind == "click")
                        if ms is not None:
                            tsv.write(f"fora: {name}\t{ms:.1f}\n")
                    elif kind == "type":
                        ms = typed(display, pid, arg)
                        tsv.write(f"fora: {name} (todas as teclas)\t{ms:.1f}\n")
                    elif kind == "shot" and os.environ.get("BENCH_SHOTS"):
                        subprocess.run(["import", "-window", "root", arg], env=env)
                    tsv.flush()
                with open(f"/proc/{pid}/status") as f:
                    hwm = next(int(l.split()[1]) for l in f if l.startswith("VmHWM"))
                tsv.write(f"fora: memoria maxima (kB)\t{hwm}\n")
            finally:
                prog.terminate()
                try:
                    prog.wait(10)
                except subprocess.TimeoutExpired:
                    prog.kill()


if __name__ == "__main__":
    main()
