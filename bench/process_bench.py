#!/usr/bin/env python3
"""Whole-process figures of quorvel-check: one large page against the bare
loop, and generated sites with one and two jobs.

    process_bench.py CHECK BENCH WORKDIR [--page-lines N] [--rounds R]
                     [--site-pages P ...] [--site-lines L] [--site-rounds S]

CHECK is quorvel-check, BENCH is quorvel_bench (its --bare-process mode is
the bare loop as a process). Times are the median wall time of R rounds,
run alternately so both sides see the same machine; peak memory is the
largest resident set of any round (GNU time's %M). Sites are timed twice:
with one log folder, so every run after the first replaces the last run's
logs, as a repeated run on a developer's machine does; and with a log
folder emptied before each run, as a first run in CI. The disk is synced
before each run, outside its time. The load average before and after is
printed: on a shared machine it decides how much a second job can gain.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def seven_in_ten(i, salt):
    return (i * 7 + salt) % 10 < 7


def page_line(i, prefix):
    n = i % 4
    return (f'<p><a href="{prefix}docs/s{n}/page{i}.htm">Page {i}</a> '
            f'<img src="{prefix}img/s{n}/pic{i // 10}.gif" alt=""></p>\r\n')


def write_targets(folder, lines):
    """The targets of lines 1..lines, seven in ten of each kind present."""
    for n in range(4):
        os.makedirs(os.path.join(folder, f"docs/s{n}"), exist_ok=True)
        os.makedirs(os.path.join(folder, f"img/s{n}"), exist_ok=True)
    for i in range(1, lines + 1):
        n = i % 4
        if seven_in_ten(i, 0):
            with open(os.path.join(folder, f"docs/s{n}/page{i}.htm"), "wb") as f:
                f.write(b"<html></html>\r\n")
        if seven_in_ten(i // 10, 3):
            with open(os.path.join(folder, f"img/s{n}/pic{i // 10}.gif"), "wb") as f:
                f.write(b"GIF89a")


def make_page(folder, lines):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    write_targets(folder, lines)
    page = os.path.join(folder, "page.htm")
    with open(page, "w", newline="") as f:
        f.writelines(page_line(i, "") for i in range(1, lines + 1))
    return page


def make_site(folder, pages, lines):
    """`pages` pages of `lines` lines in folders of 100, sharing one set of targets."""
    if os.path.exists(os.path.join(folder, ".complete")):
        return
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    write_targets(folder, lines)
    text = "".join(page_line(i, "../") for i in range(1, lines + 1))
    for p in range(pages):
        sub = os.path.join(folder, f"part{p // 100:03d}")
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"page{p:05d}.htm"), "w", newline="") as f:
            f.write(text)
    open(os.path.join(folder, ".complete"), "w").close()


def run(command, fresh_folder=None):
    """Wall seconds and peak resident set (MB) of one process; `fresh_folder`,
    when given, is removed first, outside the time."""
    if fresh_folder:
        shutil.rmtree(fresh_folder, ignore_errors=True)
    # GNU time reports the program's own peak; a child forked from this
    # script would start with the script's resident set.
    with tempfile.NamedTemporaryFile("r") as report:
        # The logs a run leaves are written back to disk when they are 30 s
        # old: for a large site, in the middle of the next run, on the same
        # cores. Writing them back first keeps each run to its own work.
        os.sync()
        start = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-f", "%x %M", "-o", report.name] + command,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        wall = time.perf_counter() - start
        fields = report.read().split()
    code, peak_kb = int(fields[-2]), int(fields[-1])
    if code not in (0, 1) or proc.returncode not in (0, 1):
        raise SystemExit(f"{command[0]} exited with {code}")
    return wall, peak_kb / 1024


def measure(commands, rounds, fresh_folder=None):
    walls = {name: [] for name in commands}
    peaks = {name: 0.0 for name in commands}
    for _ in range(rounds):
        for name, command in commands.items():
            wall, peak = run(command, fresh_folder)
            walls[name].append(wall)
            peaks[name] = max(peaks[name], peak)
    return {name: (statistics.median(walls[name]), peaks[name], min(walls[name]), max(walls[name]))
            for name in commands}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check")
    parser.add_argument("bench")
    parser.add_argument("workdir")
    parser.add_argument("--page-lines", type=int, default=30000)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--site-pages", type=int, nargs="*", default=[1000, 10000])
    parser.add_argument("--site-lines", type=int, default=300)
    parser.add_argument("--site-rounds", type=int, default=5)
    args = parser.parse_args()

    work = os.path.abspath(args.workdir)
    logs = os.path.join(work, "logs")
    os.makedirs(logs, exist_ok=True)
    check = [args.check, "--no-settings", "--log-folder", logs]

    print(f"Load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    if args.page_lines > 0:
        folder = os.path.join(work, "page")
        page = make_page(folder, args.page_lines)
        figures = measure({
            "quorvel-check --format json": check + ["--format", "json", page],
            "bare loop": [args.bench, "--bare-process", page, folder],
        }, args.rounds)
        run_wall, run_peak = figures["quorvel-check --format json"][:2]
        bare_wall, bare_peak = figures["bare loop"][:2]
        print(f"One {args.page_lines:,}-line page as a whole process "
              f"(median of {args.rounds} rounds):")
        print(f"  quorvel-check --format json  {run_wall * 1000:8.1f} ms  peak {run_peak:6.1f} MB")
        print(f"  bare loop                    {bare_wall * 1000:8.1f} ms  peak {bare_peak:6.1f} MB")
        print(f"  ratio                        {run_wall / bare_wall:8.2f}x  (target <= 1.5x, "
              f"peak <= 12 MB)")

    if args.site_pages:
        # A first run (as in CI, from a clean checkout) writes new logs; a
        # repeated run replaces them, and the file system then frees the old
        # logs' blocks, which a thread waits for.
        fresh_logs = os.path.join(work, "logs-fresh")
        modes = (("replacing the last run's logs", logs, None),
                 ("into an emptied log folder", fresh_logs, fresh_logs))
        print(f"\nGenerated sites of {args.site_lines}-line pages (--format json to /dev/null, "
              f"one log per page, median of {args.site_rounds} rounds):")
        print(f"  {'pages':>7} {'jobs':>4} {'seconds':>8} {'range':>13} {'pages/s':>8} "
              f"{'peak MB':>8}  logs")
        rates = {}
        for pages in args.site_pages:
            site = os.path.join(work, f"site-{pages}")
            make_site(site, pages, args.site_lines)
            for mode, folder, fresh in modes:
                command = [args.check, "--no-settings", "--log-folder", folder, "--format", "json"]
                # -j 1 and -j 2 take turns, so both see the same machine.
                figures = measure({jobs: command + ["-j", str(jobs), site] for jobs in (1, 2)},
                                  args.site_rounds, fresh)
                for jobs in (1, 2):
                    wall, peak, fastest, slowest = figures[jobs]
                    rates[(pages, mode, jobs)] = pages / wall
                    spread = f"{fastest:.2f}-{slowest:.2f}"
                    print(f"  {pages:>7} {jobs:>4} {wall:8.2f} {spread:>13} {pages / wall:8.0f} "
                          f"{peak:8.1f}  {mode}")
        print(f"Load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
        for pages in args.site_pages:
            for mode, _, _ in modes:
                ratio = rates[(pages, mode, 2)] / rates[(pages, mode, 1)]
                print(f"  {pages} pages, {mode}: -j 2 gives {ratio:.2f}x the pages per second "
                      f"of -j 1 (target >= 1.8x)")

if __name__ == "__main__":
    main()
