"""Frames 2 and 3 of the worksheet clip `mcLkpd` (the story gallery and the story detail
view) and the library clips they make: the card `mcCard` and the page dot `mcDot`.

Frame 1 and the clip's other parts are written by section_worksheet.py; the clip's
objects from both files are put together when the library loads ("merge")."""

from editor import BACK_X, FIT_SMALLEST, NAV_Y, STAGE_W, SUBTLE_COLOUR, TITLE_COLOUR, write

GALLERY = 2
DETAIL = 3
LABEL_COLOUR = "#33691E"
VALUE_COLOUR = "#263238"
CARD_W, CARD_H = 450, 140
COVER_W, COVER_H = 120, 90
BOX = 130                    # the detail's cover box
# Eleven lines of 26 px with 4 px between them and 2 px of padding above and below: no
# line shows only in part.
TEXT_X, TEXT_Y, TEXT_W, TEXT_H = 70, 246, 1100, 330
TRACK_H, THUMB_H, BAR_W = TEXT_H, 72, 14


def on(frame, obj, name=None):
    o = dict(obj)
    o["from"] = frame
    o["to"] = frame
    if name:
        o["name"] = name
    return o


def panel(frame):
    """The white reading card, the same as the compose form's."""
    x, y, w, h = 30, 16, STAGE_W - 60, 596
    return on(frame, {"kind": "shape", "x": x, "y": y, "draw": [
        ["fill", "#000000", 0.12], ["rrect", 6, 10, w, h, 36],
        ["fill", "#FFFFFF", 0.95], ["line", 3, "#A5D6A7", 1], ["rrect", 0, 0, w, h, 36]]})


def back_button(frame):
    return on(frame, {"kind": "button", "style": "back", "caption": "◀  Kembali",
                      "x": BACK_X, "y": NAV_Y, "w": 180}, "kembaliBtn")


def text(frame, content, x, y, w, h, size, colour, name=None, **props):
    o = {"kind": "text", "text": content, "x": x, "y": y, "w": w, "h": h, "size": size,
         "colour": colour}
    o.update(props)
    return on(frame, o, name)


def landscape(w, h):
    """The picture drawn where a cover is still missing: hills under a sun."""
    return [
        ["fill", "#E8F5E9"], ["rrect", 0, 0, w, h, 16],
        ["fill", "#C8E6C9"], ["poly", w * 0.08, h * 0.82, w * 0.38, h * 0.38, w * 0.62, h * 0.82],
        ["fill", "#A5D6A7"], ["poly", w * 0.4, h * 0.82, w * 0.66, h * 0.48, w * 0.92, h * 0.82],
        ["fill", "#FFE082"], ["circle", w * 0.78, h * 0.26, min(w, h) * 0.1],
    ]


def school_icon(x, y):
    return [["fill", "#81C784"], ["poly", x, y + 7, x + 8, y, x + 16, y + 7],
            ["rect", x + 2, y + 7, 12, 9], ["fill", "#FFFFFF"], ["rect", x + 6, y + 10, 4, 6]]


def group_icon(x, y):
    return [["fill", "#81C784"], ["circle", x + 5, y + 4, 4], ["circle", x + 12, y + 4, 4],
            ["ellipse", x, y + 9, 10, 8], ["ellipse", x + 7, y + 9, 10, 8]]


def card_symbol():
    # Shadow and face stay inside 450 x 140: the card is scaled to that size when placed.
    face_w, face_h = CARD_W - 4, CARD_H - 6
    objs = [
        {"kind": "shape", "draw": [
            ["fill", "#000000", 0.14], ["rrect", 4, 6, face_w, face_h, 26],
            ["fill", "#FFFFFF"], ["line", 2, "#A5D6A7"], ["rrect", 0, 0, face_w, face_h, 26],
            ["noline"], ["fill", "#F1F8E9"], ["rrect", 6, 6, COVER_W + 16, face_h - 12, 20]]
            + school_icon(150, 64) + group_icon(149, 96)},
        {"kind": "clip", "name": "imgCover", "x": 14, "y": 22, "frames": 1,
         "draw": landscape(COVER_W, COVER_H), "objects": []},
        {"kind": "text", "name": "txtJudul", "x": 146, "y": 14, "w": 288, "h": 36,
         "size": 22, "bold": True, "colour": TITLE_COLOUR, "fit": FIT_SMALLEST},
        {"kind": "text", "name": "txtSekolah", "x": 172, "y": 58, "w": 262, "h": 28,
         "size": 18, "colour": VALUE_COLOUR, "fit": FIT_SMALLEST},
        {"kind": "text", "name": "txtKelompok", "x": 172, "y": 90, "w": 262, "h": 28,
         "size": 18, "colour": VALUE_COLOUR, "fit": FIT_SMALLEST},
    ]
    return {"kind": "clip", "frames": 1, "handCursor": True,
            "objects": [dict(o, **{"from": 1, "to": 1}) for o in objs]}


def dot_symbol():
    return {"kind": "clip", "frames": 1, "objects": [{"kind": "shape", "from": 1, "to": 1,
            "draw": [["fill", "#2E7D32"], ["circle", 8, 8, 8]]}]}


def book(x, y):
    """An open book with a sprout: the gallery's corner picture."""
    return on(GALLERY, {"kind": "shape", "x": x, "y": y, "draw": [
        ["fill", "#000000", 0.08], ["ellipse", 0, 150, 170, 22],
        ["fill", "#66BB6A"], ["poly", 0, 40, 85, 60, 170, 40, 170, 150, 85, 168, 0, 150],
        ["fill", "#FFFFFF"], ["poly", 8, 40, 82, 58, 82, 152, 8, 138],
        ["poly", 162, 40, 88, 58, 88, 152, 162, 138],
        ["fill", "#C8E6C9"], ["rect", 20, 66, 50, 4], ["rect", 20, 80, 50, 4],
        ["rect", 20, 94, 40, 4], ["rect", 100, 66, 50, 4], ["rect", 100, 80, 50, 4],
        ["rect", 100, 94, 44, 4],
        ["fill", "#388E3C"], ["rect", 83, -6, 4, 62],
        ["fill", "#81C784"], ["ellipse", 52, -4, 34, 16], ["ellipse", 86, -24, 34, 16]]})


def gallery_objects():
    f = GALLERY
    return [
        panel(f),
        text(f, "Galeri Karya", 60, 30, STAGE_W - 120, 60, 40, TITLE_COLOUR, bold=True,
             align="center"),
        text(f, "Geser kartu ke kiri atau ke kanan untuk berganti halaman. "
                "Ketuk sebuah kartu untuk membaca ceritanya.",
             60, 90, STAGE_W - 120, 32, 20, SUBTLE_COLOUR, align="center"),
        book(1062, 300),
        # The cards' container: it draws nothing of its own, so that a press between the
        # cards starts no drag.
        on(f, {"kind": "clip", "x": 0, "y": 136, "frames": 1, "objects": []}, "mcpoint"),
        on(f, {"kind": "clip", "x": 100, "y": 540, "frames": 1, "objects": []},
           "mcDotContainer"),
        back_button(f),
    ]


def detail_objects():
    f = DETAIL
    labels = [("Kelompok", "txtDetailNamaKelompok"), ("Sekolah", "txtDetailNamaSekolah"),
              ("Anggota", "txtDetailAnggota"), ("Dikirim oleh", "txtDetailUser")]
    objs = [
        panel(f),
        # A plain box: a cover that is not square leaves part of it showing.
        on(f, {"kind": "clip", "x": 70, "y": 44, "frames": 1, "objects": [],
               "draw": [["fill", "#F1F8E9"], ["rrect", 0, 0, BOX, BOX, 18]]}, "mcCover"),
        text(f, "", 232, 38, 940, 50, 32, TITLE_COLOUR, "txtDetailJudul", bold=True,
             fit=FIT_SMALLEST),
    ]
    for i, (caption, name) in enumerate(labels):
        y = 96 + 30 * i
        objs.append(text(f, caption, 234, y, 140, 28, 19, LABEL_COLOUR, bold=True))
        objs.append(text(f, "", 374, y, 800, 28, 19, VALUE_COLOUR, name, fit=FIT_SMALLEST))
    objs += [
        on(f, {"kind": "shape", "x": TEXT_X, "y": 226, "draw": [
            ["fill", "#C8E6C9"], ["rrect", 0, 0, TEXT_W + 40, 3, 3]]}),
        text(f, "", TEXT_X, TEXT_Y, TEXT_W, TEXT_H, 22, VALUE_COLOUR, "txtDetailIsi",
             multiline=True, wrap=True, selectable=True, leading=4),
        on(f, {"kind": "clip", "x": TEXT_X + TEXT_W + 24, "y": TEXT_Y, "frames": 1,
               "draw": [["fill", "#E0E0E0"], ["rrect", 0, 0, BAR_W, TRACK_H, BAR_W]],
               "objects": [{"kind": "clip", "name": "mcThumb", "from": 1, "to": 1,
                            "frames": 1, "handCursor": True, "draw": [
                                ["fill", "#66BB6A"], ["rrect", 0, 0, BAR_W, THUMB_H, BAR_W]],
                            "objects": []}]}, "mcScroll"),
        back_button(f),
    ]
    return objs


def main():
    write("library/worksheet_gallery.json", {"symbols": {
        "mcLkpd": {"kind": "clip", "merge": True, "frames": 3,
                   "objects": gallery_objects() + detail_objects()},
        "mcCard": card_symbol(),
        "mcDot": dot_symbol(),
    }})


if __name__ == "__main__":
    main()
