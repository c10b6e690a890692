#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs the README's shell examples as a reader would, in a scratch copy of
the top folder (the examples/ dumps, and build/ standing for the build
folder), and compares each "$ command" transcript with what the command
prints. A block that installs, builds or needs a MIDI port is not run
here: make, sudo and git set the machine up, and the port commands need a
synthesizer (the JACK and ALSA stages run them).

Usage: readme_examples.py README BUILD_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

NOT_HERE = re.compile(r"^\s*(make|sudo|git)\b|--(send|receive|list-ports)\b", re.M)
# A transcript may shorten repeated lines: "(nine more lines like it)", or
# leave out a part of the output with a line of "...".
NUMBERS = {w: n for n, w in enumerate("zero one two three four five six seven eight nine ten".split())}
SHORTENED = re.compile(r"^\s*\((\w+) more lines? like it\)$")


def blocks(text):
    """(line number, kind, body) of every fenced block."""
    found = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = re.match(r"^```(\w*)\s*$", lines[i])
        if not m:
            i += 1
            continue
        start, kind, body = i + 1, m.group(1), []
        i += 1
        while i < len(lines) and lines[i] != "```":
            body.append(lines[i])
            i += 1
        found.append((start, kind, "\n".join(body)))
        i += 1
    return found


def matches(expected, actual):
    """Whether the actual lines are the expected ones, a shortening line
    standing for that many lines and a line of "..." for any number."""
    if not expected:
        return not actual
    line, rest = expected[0], expected[1:]
    if line.strip() == "...":
        return any(matches(rest, actual[skip:]) for skip in range(len(actual) + 1))
    m = SHORTENED.match(line)
    if m and m.group(1) in NUMBERS:
        return len(actual) >= NUMBERS[m.group(1)] and matches(rest, actual[NUMBERS[m.group(1)]:])
    return bool(actual) and actual[0] == line and matches(rest, actual[1:])


def main():
    readme, build = sys.argv[1], os.path.abspath(sys.argv[2])
    top = os.path.dirname(os.path.abspath(readme))
    failures = []
    ran = 0
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(os.path.join(top, "examples"), os.path.join(work, "examples"))
        os.symlink(build, os.path.join(work, "build"))
        env = dict(os.environ)
        # less, where a reader pages, only copies when its output is no terminal.
        shims = os.path.join(work, ".shims")
        os.mkdir(shims)
        if shutil.which("less") is None:
            with open(os.path.join(shims, "less"), "w") as f:
                f.write("#!/bin/sh\nexec cat\n")
            os.chmod(os.path.join(shims, "less"), 0o755)
        env["PATH"] = shims + os.pathsep + env.get("PATH", "")
        session = ["set -e -o pipefail"]
        for line, kind, body in blocks(open(readme, encoding="utf-8").read()):
            if kind == "sh" and not NOT_HERE.search(body):
                # The files stay in the folder; what a block exports holds for the next ones.
                script = "\n".join(session + [body])
                session += [l for l in body.split("\n") if l.startswith("export ")]
                r = subprocess.run(["bash", "-c", script], cwd=work, env=env, capture_output=True, text=True)
                ran += 1
                if r.returncode != 0:
                    failures.append(f"README line {line}: the block ended with status {r.returncode}:\n{r.stderr}")
                    break
            elif kind == "" and body.startswith("$ "):
                commands = re.split(r"^\$ ", body, flags=re.M)[1:]
                for command in commands:
                    command_line, _, output = command.partition("\n")
                    script = "\n".join(session + [command_line])
                    r = subprocess.run(["bash", "-c", script], cwd=work, env=env, capture_output=True, text=True)
                    ran += 1
                    output = output.rstrip("\n")
                    expected = output.split("\n") if output else []
                    actual = r.stdout.rstrip("\n").split("\n") if r.stdout else []
                    if not matches(expected, actual):
                        failures.append(f"README line {line}: $ {command_line}\nprints:\n{r.stdout}{r.stderr}")
    for failure in failures:
        print(failure)
    print(f"{ran} examples of the README run, {len(failures)} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
