"""Writes every JSON file of the editor content, or checks the committed files against it.

    python3 tools/editor/write_all.py            # writes assets/ anew
    python3 tools/editor/write_all.py --check    # writes into a scratch folder and compares

With --check nothing under assets/ is touched: each file that the scripts write is
compared with the committed one, and every file that differs, is missing, or is committed
under a generated folder (root/, library/) without being written by a script is listed;
the exit status is then 1. The hand-written files (sounds.json, narration.json, quiz/)
are not compared.
"""

import argparse
import filecmp
import io
import os
import sys
import tempfile
from contextlib import redirect_stdout

import editor
import library_base
import library_worksheet_gallery
import section_closing
import section_core
import section_examples
import section_intro
import section_materials
import section_menu
import section_opening
import section_profile
import section_quiz
import section_quiz_intro
import section_worksheet

SCRIPTS = [library_base, library_worksheet_gallery, section_menu, section_opening,
           section_intro, section_quiz, section_core, section_materials, section_examples,
           section_quiz_intro, section_worksheet, section_closing, section_profile]

# Folders whose every file comes from a script.
GENERATED_FOLDERS = ["root", "library"]


def write_all(folder):
    """Runs every script into folder; returns the paths written, relative to it."""
    saved = editor.ASSETS
    editor.ASSETS = folder
    first = len(editor.WRITTEN)
    try:
        for module in SCRIPTS:
            module.main()
    finally:
        editor.ASSETS = saved
    return editor.WRITTEN[first:]


def differences(committed, written, generated):
    """The files of generated (a scratch folder) that differ from committed, by path."""
    problems = []
    for path in sorted(written):
        ours = os.path.join(committed, path)
        if not os.path.exists(ours):
            problems.append("not committed: " + path)
        elif not filecmp.cmp(ours, os.path.join(generated, path), shallow=False):
            problems.append("differs from its script: " + path)
    for sub in GENERATED_FOLDERS:
        for name in sorted(os.listdir(os.path.join(committed, sub))):
            path = sub + "/" + name
            if path not in written:
                problems.append("written by no script: " + path)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed files instead of writing them")
    parser.add_argument("--assets", default=editor.ASSETS,
                        help="the content folder (default: the project's assets/)")
    args = parser.parse_args()
    if not args.check:
        editor.ASSETS = os.path.abspath(args.assets)
        write_all(editor.ASSETS)
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        with redirect_stdout(io.StringIO()):
            written = write_all(scratch)
        problems = differences(os.path.abspath(args.assets), written, scratch)
    for p in problems:
        print(p)
    if problems:
        print("run python3 tools/editor/write_all.py and commit the files it writes")
        return 1
    print("%d files match their scripts" % len(written))
    return 0


if __name__ == "__main__":
    sys.exit(main())
