#!/usr/bin/env python3
"""A re-run from a kept state (--state) against a full run, on a generated
documentation site.

    state_bench.py CHECK WORKDIR [--pages P] [--rounds R] [--changed N]
                   [-- EXTRA quorvel-check ARGUMENTS]

CHECK is quorvel-check. The site (kept in WORKDIR/docs-P for later runs) has
P pages in sections of 100, each page about 70 lines and 35 links: a
sidebar of the section's chapters and other sections, breadcrumbs, links to
sections of other pages by '#name', pictures, a style sheet, a script and a
web link; one page in 500 has a broken link. Timed, with -j 2 and
--check-anchors, the disk synced before each run and outside its time:

  - a full run without a state, R rounds of each kind;
  - the first run with a state, which checks every page and writes it;
  - R re-runs, each after N pages (spread over the site) were edited: a
    paragraph added, so the pages grow and every page linking to them is
    checked again too.

The full runs take turns replacing the last run's logs, as a repeated run
on a developer's machine does, and writing into an emptied log folder, as a
first run in CI does; the re-runs replace logs. Then a full run of the
edited site without a state must print the same
bytes as the last re-run, and exit the same. Printed: the median and range
of each, the re-run's share of the full run, how many pages the re-runs
checked again (from the logs they rewrote), and the state file's size per
page. The load average before and after tells how quiet the machine was.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

SECTION = 100


def page_text(section, number, sections, edits=0):
    """The page `number` of `section`; `edits` adds that many paragraphs."""
    me = f"page{number:02d}.htm"
    lines = [
        "<!DOCTYPE html>",
        '<html lang="en">',
        "<head>",
        '<meta charset="utf-8">',
        f"<title>Section {section}, page {number}</title>",
        '<link rel="stylesheet" href="../css/site.css">',
        '<script src="../js/site.js"></script>',
        "</head>",
        "<body>",
        '<header><a href="../index.htm"><img src="../img/logo.png" alt="Home"></a></header>',
        '<nav class="sidebar">',
        "<ul>",
    ]
    for chapter in range(0, SECTION, 10):
        lines.append(f'<li><a href="page{chapter:02d}.htm">Chapter {chapter // 10}</a></li>')
    for other in range(1, 6):
        lines.append(f'<li><a href="../s{(section + other) % sections:04d}/page00.htm">'
                     f"Section {(section + other) % sections}</a></li>")
    lines += ["</ul>", "</nav>", "<main>",
              f'<p class="crumbs"><a href="../index.htm">Home</a> / '
              f'<a href="page00.htm">Section {section}</a> / {me}</p>',
              f'<h1 id="top">Section {section}, page {number}</h1>']
    for part in range(5):
        other = (number + 3 * part + 1) % SECTION
        lines += [
            f'<h2 id="part{part}">Part {part}</h2>',
            "<p>This part explains one thing at some length, as a page of documentation",
            "does, with a sentence or two more than it needs and an example below it.</p>",
            f'<p>See <a href="page{other:02d}.htm#part{part}">part {part} of page {other}</a> '
            f'and <a href="#part{(part + 1) % 5}">the next part</a>.</p>',
            f'<p><img src="../img/fig{(section * 7 + number + part) % 100}.png" alt="Figure"></p>',
            "<pre><code>an example of what the text explains</code></pre>",
        ]
    if (section * SECTION + number) % 500 == 7:
        lines.append('<p>An old link: <a href="removed.htm">gone</a>.</p>')
    for edit in range(edits):
        lines.append(f"<p>Edited, time {edit + 1}.</p>")
    previous = f"page{number - 1:02d}.htm" if number > 0 else "page00.htm"
    following = f"page{number + 1:02d}.htm" if number + 1 < SECTION else "page00.htm"
    lines += ["</main>", "<footer>",
              f'<a href="{previous}">Previous</a> <a href="{following}">Next</a>',
              '<a href="https://example.org/project">The project</a>',
              "</footer>", "</body>", "</html>"]
    return "\r\n".join(lines) + "\r\n"


def page_path(folder, index):
    return os.path.join(folder, f"s{index // SECTION:04d}", f"page{index % SECTION:02d}.htm")


def make_site(folder, pages):
    if os.path.exists(os.path.join(folder, ".complete")):
        return
    sections = (pages + SECTION - 1) // SECTION
    for sub in ("css", "js", "img"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    with open(os.path.join(folder, "css/site.css"), "w") as f:
        f.write("body { margin: 0 }\n")
    with open(os.path.join(folder, "js/site.js"), "w") as f:
        f.write("// the site's script\n")
    with open(os.path.join(folder, "img/logo.png"), "wb") as f:
        f.write(b"\x89PNG" + bytes(60))
    for figure in range(100):
        with open(os.path.join(folder, f"img/fig{figure}.png"), "wb") as f:
            f.write(b"\x89PNG" + bytes(100 + figure))
    with open(os.path.join(folder, "index.htm"), "w", newline="") as f:
        f.write('<html><body><h1 id="top">Home</h1>\r\n'
                + "".join(f'<a href="s{s:04d}/page00.htm">Section {s}</a>\r\n'
                          for s in range(sections))
                + "</body></html>\r\n")
    for index in range(pages):
        if index % SECTION == 0:
            os.makedirs(os.path.dirname(page_path(folder, index)), exist_ok=True)
        with open(page_path(folder, index), "w", newline="") as f:
            f.write(page_text(index // SECTION, index % SECTION, sections))
    open(os.path.join(folder, ".complete"), "w").close()


def edit_pages(folder, pages, count, round_number):
    """Edits `count` pages spread over the site, each once more than before."""
    sections = (pages + SECTION - 1) // SECTION
    step = pages // count
    for i in range(count):
        index = (i * step + 37 + round_number) % pages
        edits = int(open(page_path(folder, index), newline="").read().count("<p>Edited,"))
        with open(page_path(folder, index), "w", newline="") as f:
            f.write(page_text(index // SECTION, index % SECTION, sections, edits + 1))


def run(command, output=None):
    """Wall seconds and exit status of one process; its output to `output`."""
    os.sync()
    with open(output or os.devnull, "wb") as out:
        start = time.perf_counter()
        proc = subprocess.run(command, stdout=out, stderr=subprocess.DEVNULL, check=False)
        wall = time.perf_counter() - start
    if proc.returncode not in (0, 1):
        raise SystemExit(f"{' '.join(command)} exited with {proc.returncode}")
    return wall, proc.returncode


def logs_rewritten(log_folder, since):
    count = 0
    for root, _, files in os.walk(log_folder):
        for name in files:
            if name.endswith(".log.txt") and os.stat(os.path.join(root, name)).st_mtime >= since:
                count += 1
    return count


def summary(walls):
    return f"{statistics.median(walls):8.2f} s  ({min(walls):.2f}-{max(walls):.2f})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check")
    parser.add_argument("workdir")
    parser.add_argument("--pages", type=int, default=100000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--changed", type=int, default=10)
    parser.add_argument("extra", nargs="*")
    args = parser.parse_args()

    work = os.path.abspath(args.workdir)
    site = os.path.join(work, f"docs-{args.pages}")
    logs = os.path.join(work, "state-logs")
    state = os.path.join(work, f"docs-{args.pages}.state")
    os.makedirs(work, exist_ok=True)
    print(f"Load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    started = time.perf_counter()
    make_site(site, args.pages)
    print(f"Site of {args.pages:,} pages ready in {time.perf_counter() - started:.0f} s")

    base = [args.check, "--no-settings", "--check-anchors", "-j", "2"] + args.extra
    command = base + ["--log-folder", logs]
    fresh_logs = os.path.join(work, "state-logs-fresh")
    # A full run as a repeated run on a developer's machine makes it (every
    # log replaced) and as a first run in CI does (into an emptied folder),
    # taking turns.
    full, fresh = [], []
    for _ in range(args.rounds):
        full.append(run(command + [site])[0])
        shutil.rmtree(fresh_logs, ignore_errors=True)
        fresh.append(run(base + ["--log-folder", fresh_logs, site])[0])
    shutil.rmtree(fresh_logs, ignore_errors=True)
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(state + suffix):
            os.remove(state + suffix)
    first, _ = run(command + ["--state", state, site])
    state_bytes = os.path.getsize(state)

    again, checked = [], []
    rerun_out = os.path.join(work, "rerun.out")
    for round_number in range(args.rounds):
        edit_pages(site, args.pages, args.changed, round_number)
        # Log times are whole seconds on some file systems.
        time.sleep(1.1)
        since = time.time() - 0.05
        wall, rerun_status = run(command + ["--state", state, site], rerun_out)
        again.append(wall)
        checked.append(logs_rewritten(os.path.join(logs, "quorvel-site"), since))
    full_out = os.path.join(work, "full.out")
    _, full_status = run(command + [site], full_out)
    same = open(full_out, "rb").read() == open(rerun_out, "rb").read()
    print(f"Load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")

    print(f"quorvel-check {' '.join(base[1:])} --log-folder LOGS SITE, {args.rounds} rounds:")
    print(f"  full run, replacing the logs  {summary(full)}")
    print(f"  full run, into no logs        {summary(fresh)}")
    print(f"  first run with --state        {first:8.2f} s  (checks every page, writes the state)")
    print(f"  re-run, {args.changed} pages edited        {summary(again)}  "
          f"pages checked again: {', '.join(map(str, checked))}")
    for name, walls in (("replacing the logs", full), ("into no logs", fresh)):
        share = statistics.median(again) / statistics.median(walls)
        print(f"  re-run / full run {name:<18} {share * 100:6.2f} %  (target <= 3%)")
    print(f"  state file                    {state_bytes / 1e6:8.1f} MB, "
          f"{state_bytes / args.pages:.0f} bytes per page")
    print(f"  last re-run's output {'is' if same else 'IS NOT'} the full run's, "
          f"exit status {rerun_status} / {full_status}")
    if not same or rerun_status != full_status:
        sys.exit(1)


if __name__ == "__main__":
    main()
