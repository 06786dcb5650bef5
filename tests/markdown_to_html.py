"""Writes each Markdown file given as an HTML page NAME.md.html in OUT, at
the same relative path, with links to .md files pointing at those pages and
headings given the ids a code host gives them, so that quorvel-check can
check the documentation's links and anchors.

Usage: python3 tests/markdown_to_html.py SOURCE_DIR OUT_DIR FILE.md...
"""

import pathlib
import re
import sys

import markdown


def heading_id(text, separator):
    # Lower case, punctuation dropped, each blank a hyphen: the ids that
    # links to a heading ("#use-in-ci") are written against.
    del separator
    return re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")


def main():
    source, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for name in sys.argv[3:]:
        text = (source / name).read_text(encoding="utf-8")
        body = markdown.markdown(
            text,
            extensions=["tables", "fenced_code", "toc"],
            extension_configs={"toc": {"slugify": heading_id}},
        )
        body = re.sub(r'href="([^"#:]+\.md)(#[^"]*)?"', r'href="\1.html\2"', body)
        target = out / (name + ".html")
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(
            "<!DOCTYPE html>\n<html><head><title>%s</title></head><body>\n%s\n</body></html>\n"
            % (name, body),
            encoding="utf-8",
        )


if __name__ == "__main__":
    main()
