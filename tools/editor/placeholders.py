"""Titles for the screens of sections whose content is not written yet, one file a
section; each section's own script replaces its file."""

from editor import root_doc, screen_title, write
from section_menu import LABELS

SECTIONS = [
    ("01_opening.json", 1, 444),
    ("10_intro.json", 452, 1040),
    ("11_quiz_diagnostic.json", 1041, 1059),
    ("20_core.json", 1060, 1066),
    ("21_materials.json", 1067, 1613),
    ("22_examples.json", 1614, 3153),
    ("23_quiz_evaluation.json", 3154, 3748),
    ("24_worksheet.json", 3749, 3761),
    ("30_closing.json", 3762, 6651),
    ("40_profile.json", 6652, 6680),
]


def main():
    by_frame = {}
    for label, frame in LABELS.items():
        by_frame.setdefault(frame, label)
    for name, first, last in SECTIONS:
        frames = sorted(f for f in by_frame if first <= f <= last)
        objs = []
        for i, f in enumerate(frames):
            end = (frames[i + 1] - 1) if i + 1 < len(frames) else last
            objs += screen_title((f, end), by_frame[f].replace("_", " ").title())
        write("root/" + name, root_doc(objs))


if __name__ == "__main__":
    main()
