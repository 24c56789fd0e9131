"""The lesson's editor: small helpers that write the editor content as JSON.

Each section of the lesson has a script beside this file (section_*.py) that describes its
screens with these helpers and writes assets/root/<section>.json. The JSON files are the
lesson's content and are committed; run a section script again after changing it, or
write them all (and check them) with write_all.py:

    python3 tools/editor/section_menu.py
    python3 tools/editor/write_all.py

The format of the JSON is described in assets/README.md.
"""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ASSETS = os.path.normpath(os.path.join(ROOT, "assets"))

STAGE_W = 1280
STAGE_H = 720

# The lesson's look: one palette for every screen.
TITLE_COLOUR = "#1B5E20"
BODY_COLOUR = "#263238"
SUBTLE_COLOUR = "#546E7A"

# A one-line box that shows a pupil's or the server's text sets a long text smaller down
# to this size (px), then ends it with "…"; a popup's message goes down to its own size
# and then scrolls.
FIT_SMALLEST = 14
MESSAGE_FIT_SMALLEST = 15


# The paths (under ASSETS) written so far by this process.
WRITTEN = []


def write(path, doc):
    """Writes a document under ASSETS (assets/), indented so that diffs stay readable."""
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    WRITTEN.append(path)
    print("wrote", os.path.relpath(full, ROOT))


def span(frames):
    """(from, to) from a frame number or a pair."""
    if isinstance(frames, int):
        return frames, frames
    return frames[0], frames[1]


def placed(obj, frames, name=None, motion=None):
    a, b = span(frames)
    o = dict(obj)
    o["from"] = a
    o["to"] = b
    if name:
        o["name"] = name
    if motion:
        o["motion"] = motion
    return o


def use(symbol, frames, name=None, **props):
    return placed(dict({"kind": "use", "symbol": symbol}, **props), frames, name)


def text(frames, content, x, y, w, h, style="body", name=None, **props):
    o = {"kind": "text", "style": style, "text": content, "x": x, "y": y, "w": w, "h": h}
    o.update(props)
    return placed(o, frames, name)


def title(frames, content, y=34, size=44, colour=TITLE_COLOUR, name=None):
    return text(frames, content, 60, y, STAGE_W - 120, size * 1.5, style="title", name=name,
                size=size, colour=colour)


def button(frames, name, caption, x, y, style="primary", w=None, h=None, **props):
    o = {"kind": "button", "style": style, "caption": caption, "x": x, "y": y}
    if w:
        o["w"] = w
    if h:
        o["h"] = h
    o.update(props)
    return placed(o, frames, name)


def tiles(frames, entries, x0, y0, dx, dy, cols, w=None):
    """A grid of buttons, row by row: `entries` are (name, caption, style)."""
    objs = []
    for i, (name, caption, style) in enumerate(entries):
        col, row = i % cols, i // cols
        objs.append(button(frames, name, caption, x0 + col * dx, y0 + row * dy, style=style,
                           w=w))
    return objs


# Where a page's three usual buttons stand.
BACK_X, MENU_X, NEXT_X, NAV_Y = 48, STAGE_W // 2 - 90, STAGE_W - 48 - 180, 630


def back(frames, name, caption="◀  Kembali"):
    return button(frames, name, caption, BACK_X, NAV_Y, style="back", w=180)


def menu(frames, name, caption="Menu"):
    return button(frames, name, caption, MENU_X, NAV_Y, style="menu", w=180)


def next_(frames, name, caption="Lanjut  ▶"):
    return button(frames, name, caption, NEXT_X, NAV_Y, style="primary", w=180)


def panel(frames, x=80, y=120, w=STAGE_W - 160, h=480):
    """The white reading card of a page."""
    return placed({"kind": "shape", "x": x, "y": y, "draw": [
        ["fill", "#000000", 0.12], ["rrect", 6, 10, w, h, 36],
        ["fill", "#FFFFFF", 0.94], ["line", 3, "#A5D6A7", 1], ["rrect", 0, 0, w, h, 36],
    ]}, frames)


def page(frames, heading, body, buttons, bg="bgNature", body_size=26, extra=()):
    """A lesson page: the background, the reading card with its title and text, and its
    buttons. `buttons` are already made objects (see back, menu, next_)."""
    objs = [use(bg, frames), panel(frames), title(frames, heading)]
    if body:
        objs.append(text(frames, body, 130, 150, STAGE_W - 260, 430, style="body",
                         size=body_size, multiline=True, wrap=True, leading=6))
    objs.extend(extra)
    objs.extend(buttons)
    return objs


def root_doc(objects, labels=None):
    doc = {"objects": objects}
    if labels:
        doc["labels"] = labels
    return doc
