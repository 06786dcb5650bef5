#!/usr/bin/env bash
# Checks every link of README.md and docs/*.md with quorvel-check itself:
# the Markdown is turned into HTML pages beside the rest of the source tree,
# and the run must find no broken link, anchor or letter case.
# Usage: tests/doc_links_test.sh QUORVEL_CHECK SOURCE_DIR
set -euo pipefail

checker=$1
source=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/tree

# The tree holds the source's files through links, and a page for each
# Markdown file in its place.
mkdir -p "$tree/docs"
for entry in "$source"/* "$source"/.[!.]*; do
  name=$(basename "$entry")
  [[ -e $entry && $name != docs && $name != .git ]] && ln -s "$entry" "$tree/$name"
done
for entry in "$source"/docs/*; do
  ln -s "$entry" "$tree/docs/$(basename "$entry")"
done
cd "$source"
shopt -s nullglob
pages=(README.md docs/*.md)
# Debian's python3, which python3-markdown is for, whatever else is on PATH.
/usr/bin/python3 "$source/tests/markdown_to_html.py" "$source" "$tree" "${pages[@]}"

html_pages=()
for page in "${pages[@]}"; do html_pages+=("$tree/$page.html"); done
status=0
env -u QUORVEL_HOME HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" "$checker" --no-settings \
  --every-link --check-anchors --strict-case --root "$tree" --log-folder "$scratch" \
  --format json --output "$scratch/links.json" "${html_pages[@]}" || status=$?
if ((status > 1)); then
  echo "doc_links_test: quorvel-check exited with $status" >&2
  exit 1
fi

# Errors, missing objects and warnings alike: a link whose letter case
# differs breaks on a case-sensitive web server.
/usr/bin/python3 - "$scratch/links.json" "$tree/" <<'PYTHON'
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
bad = 0
for page in report["pages"]:
    problems = page["errors"] + page["missing_objects"] + page["warnings"]
    if problems == 0:
        continue
    name = page["page"].replace(sys.argv[2], "").removesuffix(".html")
    findings = page["findings"] + [f for row in page["objects"] for f in row["findings"]]
    for finding in findings:
        print(f"{name}:{finding['line']}: {finding['kind']}: {finding['link']}: {finding['message']}")
    bad += problems
print(f"doc_links_test: {bad} problems in {len(report['pages'])} pages")
sys.exit(1 if bad else 0)
PYTHON
