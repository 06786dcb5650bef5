#!/usr/bin/env python3
"""Checks a report against its schema: validate_report.py sarif|junit REPORT."""
import json
import pathlib
import subprocess
import sys

import jsonschema

HERE = pathlib.Path(__file__).resolve().parent


def main() -> int:
    kind, report = sys.argv[1], sys.argv[2]
    if kind == "sarif":
        schema = json.loads((HERE / "sarif-schema-2.1.0.json").read_text(encoding="utf-8"))
        # Strict UTF-8: a report that is not valid UTF-8 fails here.
        document = json.loads(pathlib.Path(report).read_bytes().decode("utf-8"))
        jsonschema.Draft4Validator(schema).validate(document)
        return 0
    if kind == "junit":
        return subprocess.run(
            ["xmllint", "--noout", "--schema", str(HERE / "junit.xsd"), report], check=False
        ).returncode
    print(f"unknown report kind {kind}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
