"""The identity forms, the diagnostic quiz and the three evaluation quizzes: the screens on
the root (frames 1040 to 1059 and 3733 to 3748, the recap and end screens from
section_recap.py) and their library symbols (the form, the answer card and the result
badge)."""

import math

import section_recap
from editor import (BACK_X, BODY_COLOUR, MENU_X, NAV_Y, NEXT_X, STAGE_W, TITLE_COLOUR,
                    button, panel, placed, root_doc, text, title, use, write)

# ---- the library ---------------------------------------------------------------------

FORM_W, FORM_H = 560, 420
CARD_W, CARD_H = 1080, 64

# The form's frames: 1 idle, 10 closed, 11 done, 12 open.
IDLE, CLOSED, DONE, OPEN = 1, 10, 11, 12


def form_card(frames):
    return placed({"kind": "shape", "draw": [
        ["fill", "#000000", 0.22], ["rrect", 8, 12, FORM_W, FORM_H, 44],
        ["fill", "#FFFFFF"], ["line", 4, "#66BB6A"], ["rrect", 0, 0, FORM_W, FORM_H, 44],
        ["noline"], ["fill", "#E8F5E9"], ["rrect", 16, 16, FORM_W - 32, 70, 30],
        # a leaf in the heading's corner
        ["fill", "#66BB6A"], ["move", 36, 70], ["curve", 30, 32, 76, 30],
        ["curve", 78, 70, 36, 70], ["end"],
        ["fill", "#E8F5E9"], ["poly", 37, 69, 70, 37, 72, 39, 39, 71],
    ]}, frames)


def form_symbol():
    objs = [
        form_card((CLOSED, OPEN)),
        placed({"kind": "text", "style": "popupTitle", "text": "Identitas Siswa",
                "x": 80, "y": 30, "w": FORM_W - 160, "h": 44}, (CLOSED, OPEN)),
        # closed: a greeting and the opening button
        placed({"kind": "shape", "x": FORM_W / 2, "y": 170, "draw": [
            ["fill", "#C8E6C9"], ["circle", 0, 0, 52],
            ["fill", "#43A047"], ["circle", 0, -14, 19],
            ["move", -30, 34], ["curve", -30, 8, 0, 8], ["curve", 30, 8, 30, 34], ["end"],
        ]}, CLOSED),
        placed({"kind": "text", "style": "popupMessage", "multiline": True, "wrap": True,
                "text": "Sebelum mulai kuis, tuliskan dulu identitasmu, ya!",
                "x": 50, "y": 236, "w": FORM_W - 100, "h": 70}, CLOSED),
        placed({"kind": "button", "name": "loginBtn", "style": "primary",
                "caption": "Isi Identitas", "x": (FORM_W - 240) / 2, "y": 322, "w": 240},
               CLOSED),
        # done
        placed({"kind": "text", "style": "popupTitle", "text": "Terima kasih!",
                "x": 40, "y": 160, "w": FORM_W - 80, "h": 44}, DONE),
        placed({"kind": "text", "style": "popupMessage", "text": "Selamat mengerjakan kuis.",
                "x": 40, "y": 214, "w": FORM_W - 80, "h": 40}, DONE),
    ]
    # open: the four fields, start and close
    rows = [("NIS", "txtNIS", "NIS"), ("Nama", "txtNama", "Nama lengkap"),
            ("Kelas", "txtKelas", "Kelas"), ("Sekolah", "txtSekolah", "Nama sekolah")]
    for i, (label, name, hint) in enumerate(rows):
        y = 112 + i * 56
        objs.append(placed({"kind": "text", "style": "default", "text": label, "bold": True,
                            "colour": TITLE_COLOUR, "size": 22,
                            "x": 48, "y": y + 6, "w": 120, "h": 34}, OPEN))
        objs.append(placed({"kind": "text", "style": "field", "name": name, "text": "",
                            "placeholder": hint, "maxChars": 60,
                            "x": 170, "y": y + 2, "w": 340, "h": 36}, OPEN))
    objs.append(placed({"kind": "button", "name": "btnMulaiKuis", "style": "primary",
                        "caption": "Mulai Kuis  ▶", "x": (FORM_W - 240) / 2, "y": 338,
                        "w": 240}, OPEN))
    objs.append(placed({"kind": "button", "name": "closeBtn", "style": "quizClose",
                        "caption": "✕", "x": FORM_W - 70, "y": 29}, OPEN))
    return {"kind": "clip", "frames": OPEN, "objects": objs}


def answer_card():
    """An answer card: frame 1 normal, 2 under the pointer; its text `jawaban_txt`."""
    def face(fill, border):
        return [["fill", "#000000", 0.10], ["rrect", 3, 5, CARD_W, CARD_H, 30],
                ["fill", fill], ["line", 3, border], ["rrect", 0, 0, CARD_W, CARD_H, 30],
                ["noline"], ["fill", border], ["circle", 38, CARD_H / 2, 22]]
    return {"kind": "clip", "frames": 2, "objects": [
        placed({"kind": "shape", "draw": face("#FFFFFF", "#81C784")}, 1),
        placed({"kind": "shape", "draw": face("#E8F5E9", "#2E7D32")}, 2),
        placed({"kind": "text", "name": "jawaban_txt", "style": "default", "text": "",
                "size": 21, "colour": BODY_COLOUR, "multiline": True, "wrap": True,
                "x": 76, "y": 17, "w": CARD_W - 100, "h": 34}, (1, 2)),
    ]}


def star(cx, cy, outer, inner, points=5):
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / points
        pts += [round(cx + r * math.cos(a), 1), round(cy + r * math.sin(a), 1)]
    return ["poly"] + pts


def rotated_bar(cx, cy, length, width, degrees):
    a = math.radians(degrees)
    dx, dy = math.cos(a) * length / 2, math.sin(a) * length / 2
    nx, ny = -math.sin(a) * width / 2, math.cos(a) * width / 2
    pts = [(cx - dx + nx, cy - dy + ny), (cx + dx + nx, cy + dy + ny),
           (cx + dx - nx, cy + dy - ny), (cx - dx - nx, cy - dy - ny)]
    return ["poly"] + [round(v, 1) for p in pts for v in p]


def badge_face(fill, ring, mark, word, word_fill):
    """A round badge centred on (0, 0), its sign, and a ribbon with its word."""
    shapes = [["fill", "#000000", 0.18], ["circle", 6, 10, 112],
              ["fill", "#FFFFFF"], ["circle", 0, 0, 112],
              ["fill", ring], ["circle", 0, 0, 102], ["fill", fill], ["circle", 0, 0, 92]]
    shapes += mark
    shapes += [["fill", "#000000", 0.15], ["rrect", -104, 88, 216, 58, 58],
               ["fill", word_fill], ["line", 4, "#FFFFFF"], ["rrect", -108, 82, 216, 58, 58]]
    return [{"kind": "shape", "draw": shapes},
            {"kind": "text", "style": "default", "text": word, "size": 26, "bold": True,
             "colour": "#FFFFFF", "align": "center", "x": -108, "y": 90, "w": 216, "h": 44}]


def result_badge():
    """`hasil_mc`: 1 right (a green check), 2 wrong (a red cross), 3 done (a golden star)."""
    check = [["fill", "#FFFFFF"], ["poly", -52, -4, -30, -26, -10, -6, 40, -56, 62, -34, -10, 38]]
    cross = [["fill", "#FFFFFF"], rotated_bar(0, -4, 120, 30, 45), rotated_bar(0, -4, 120, 30, -45)]
    gold = [["fill", "#FFF8E1"], star(0, -6, 78, 34), ["fill", "#FFB300"], star(0, -6, 66, 28)]
    frames = [
        badge_face("#43A047", "#A5D6A7", check, "Benar!", "#2E7D32"),
        badge_face("#E53935", "#EF9A9A", cross, "Belum tepat", "#C62828"),
        badge_face("#FFCA28", "#FFE082", gold, "Selesai!", "#EF6C00"),
    ]
    objs = []
    for f, parts in enumerate(frames, start=1):
        objs += [placed(p, f) for p in parts]
    return {"kind": "clip", "frames": 3, "mouseEnabled": False, "mouseChildren": False,
            "objects": objs}


def library_doc():
    return {
        "symbols": {
            "formIdentitas": form_symbol(),
            "kartuJawaban": answer_card(),
            "hasil_mc": result_badge(),
        },
        "buttonStyles": {
            "quizClose": {"fill": "#EF9A9A", "fill2": "#E53935", "textColour": "#FFFFFF",
                          "w": 44, "h": 44, "size": 22},
        },
    }


# ---- the root ------------------------------------------------------------------------

FORM_X, FORM_Y = (STAGE_W - FORM_W) // 2, 150
CARD_X, CARD_Y0, CARD_STEP = 100, 236, 73


def quiz_screen(frames, prefix, heading, buttons):
    """A quiz screen: its question, its own five answer cards, its score and buttons; the
    question and the score are named with the quiz's prefix, the cards are not."""
    objs = [use("bgNature", frames), panel(frames, x=60, y=96, w=STAGE_W - 120, h=520),
            title(frames, heading, y=24, size=40)]
    objs.append(placed({"kind": "shape", "x": 1040, "y": 22, "draw": [
        ["fill", "#000000", 0.15], ["rrect", 3, 5, 190, 60, 30],
        ["fill", "#FFF8E1"], ["line", 3, "#FFB300"], ["rrect", 0, 0, 190, 60, 30],
    ]}, frames))
    objs.append(text(frames, "Nilai", 1054, 36, 76, 32, style="default", size=22, bold=True,
                     colour="#EF6C00"))
    objs.append(text(frames, "0", 1126, 28, 90, 44, style="default", name=prefix + "score_txt",
                     size=32, bold=True, colour="#E65100", align="center"))
    objs.append(text(frames, "", 100, 112, STAGE_W - 200, 114, style="body", name=prefix + "soal_txt",
                     size=25, multiline=True, wrap=True, leading=4, bold=True,
                     colour=BODY_COLOUR))
    for i in range(5):
        y = CARD_Y0 + i * CARD_STEP
        objs.append(use("kartuJawaban", frames, name="jawaban_%d" % (i + 1), x=CARD_X, y=y))
        objs.append(text(frames, "ABCDE"[i], CARD_X + 16, y + 16, 44, 36, style="default",
                         size=24, bold=True, colour="#FFFFFF", align="center"))
    objs += buttons
    return objs


def hidden(obj):
    o = dict(obj)
    o["visible"] = False
    return o


def diagnostic_doc():
    objs = [use("formIdentitas", 1040, name="loginMCdiag", x=FORM_X, y=FORM_Y)]
    quiz = (1041, 1049)
    objs += quiz_screen(quiz, "bi_", "Kuis Diagnostik", [
        button(quiz, "btn_menu_pengantar", "Menu", MENU_X, NAV_Y, style="menu", w=180),
        hidden(button(quiz, "bi_buttonback", "Lihat Nilai  ▶", NEXT_X - 30, NAV_Y,
                      style="primary", w=210)),
    ])
    objs += section_recap.diagnostic_objects()
    return root_doc(objs)


def evaluation_doc():
    objs = [use("bgNature", 3733), title(3733, "Kuis Evaluasi", y=40, size=48),
            use("formIdentitas", 3733, name="loginMC", x=FORM_X, y=FORM_Y)]
    quizzes = [
        ((3734, 3735), "kuis_", "Evaluasi 1", "btn_lanjut_kuis4", "btn_kuis_kuis4", "Lanjut  ▶"),
        ((3736, 3737), "kuis1_", "Evaluasi 2", "btn_lanjut_kuis14", "btn_kuis1_kuis14",
         "Lanjut  ▶"),
        ((3738, 3738), "kuis2_", "Evaluasi 3", "btn_lanjut_kuis24", "btn_kuis2_kuis24",
         "Lihat Nilai  ▶"),
    ]
    for frames, prefix, heading, next_name, menu_name, next_caption in quizzes:
        objs += quiz_screen(frames, prefix, heading, [
            hidden(button(frames, prefix + "buttonback", "◀  Kembali", BACK_X, NAV_Y,
                          style="back", w=180)),
            button(frames, menu_name, "Menu", MENU_X, NAV_Y, style="menu", w=180),
            hidden(button(frames, next_name, next_caption, NEXT_X - 30, NAV_Y, style="primary",
                          w=210)),
        ])
    objs += section_recap.evaluation_objects()
    return root_doc(objs)


def main():
    write("library/quiz.json", library_doc())
    write("root/11_quiz_diagnostic.json", diagnostic_doc())
    write("root/23_quiz_evaluation.json", evaluation_doc())


if __name__ == "__main__":
    main()
