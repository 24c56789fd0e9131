"""The introduction: the hub "pendahuluan", the greeting "pembukaan" (a short morning
animation that plays into "motivasi"), "motivasi", the six objectives pages and the
diagnostic quiz's introduction "pengantar_quiz"."""

import math

from editor import (BODY_COLOUR, MENU_X, NAV_Y, NEXT_X, STAGE_H, STAGE_W, SUBTLE_COLOUR,
                    TITLE_COLOUR, back, button, menu, next_, page, panel, placed, root_doc,
                    text, title, use, write)
from library_base import cloud, flower, tree

HUB = (452, 462)
GREETING = (463, 986)
MOTIVASI = (987, 993)
# The six objectives pages and the frames each spans.
OBJECTIVE_PAGES = [
    ("tujuan", (994, 999)),
    ("tujuan2", (1000, 1005)),
    ("tujuan3", (1006, 1013)),
    ("tujuan4", (1014, 1021)),
    ("tujuan5", (1022, 1023)),
    ("tujuan6", (1024, 1029)),
]
PENGANTAR = (1030, 1039)
# The form of frame 1040 stands in the middle of the stage; the page's two buttons stay
# at the bottom corners beside it.
PENGANTAR_WITH_FORM = (1030, 1040)

LEAD = "Setelah mempelajari media ini, kamu diharapkan mampu:"

# (objective, a line that tells the pupil what it means)
OBJECTIVES = [
    ("menjelaskan pengertian dan fungsi teks cerita dengan bahasamu sendiri.",
     "Kamu akan tahu apa itu teks cerita dan mengapa orang menulis cerita."),
    ("mengenali jenis-jenis teks cerita berdasarkan ciri-cirinya.",
     "Ada cerita rekaan, ada pula cerita yang berangkat dari kisah nyata."),
    ("menganalisis struktur teks cerita bertema lingkungan, yaitu orientasi, "
     "komplikasi, resolusi, dan koda.",
     "Kamu akan melihat bagaimana cerita dibuka, menemui masalah, diselesaikan, lalu "
     "ditutup."),
    ("mengidentifikasi unsur intrinsik teks cerita, yaitu tema, tokoh dan penokohan, "
     "alur, latar, sudut pandang, gaya bahasa, dan amanat.",
     "Unsur-unsur inilah yang membangun sebuah cerita dari dalam."),
    ("menjelaskan kaidah kebahasaan dalam teks cerita.",
     "Misalnya kata kerja tindakan, konjungsi urutan waktu, dan kalimat langsung."),
    ("menulis teks cerita bertema lingkungan bersama kelompokmu dengan memperhatikan "
     "struktur dan kaidah kebahasaannya.",
     "Lewat cerita, kita ajak semua orang untuk peduli pada lingkungan."),
]

MOTIVASI_TEXT = (
    "Pernahkah kamu melihat sungai yang dulu jernih kini penuh sampah? Atau pohon "
    "rindang di dekat rumahmu ditebang satu per satu?\n\n"
    "Setiap tempat di sekitar kita menyimpan cerita. Lewat teks cerita, kita dapat "
    "mengajak orang lain untuk lebih peduli dan ikut menjaga bumi.\n\n"
    "Ayo belajar dengan semangat! Siapa tahu, cerita yang kamu tulis kelak mampu "
    "mengubah cara orang memperlakukan lingkungan.")

PENGANTAR_TEXT = (
    "Sebelum belajar lebih jauh, yuk kerjakan kuis diagnostik!\n\n"
    "Kuis ini berisi 10 soal pilihan ganda untuk mengetahui pengetahuan awalmu tentang "
    "teks cerita. Tenang saja, ini bukan ujian. Jawablah dengan jujur sesuai "
    "pemahamanmu.\n\n"
    "Isi dulu identitasmu pada formulir, lalu mulailah kuisnya.")


# ---------------------------------------------------------------- library symbols

def sky():
    w, h = STAGE_W, STAGE_H
    return {"kind": "shape", "draw": [
        ["grad", ["#8FD3FF", "#FFE9C7"], [1, 1], [0, 255], h, h, 90, w / 2 - h / 2, 0],
        ["rect", 0, 0, w, h],
    ]}


def sun():
    """The morning sun, drawn around (0, 0) so that it can rise and turn."""
    d = [["fill", "#FFE082", 0.45], ["circle", 0, 0, 92]]
    rays = 12
    for k in range(rays):
        a = k * 2 * math.pi / rays
        da = math.pi / rays * 0.45
        pts = []
        for r, ang in ((66, a - da), (104, a), (66, a + da)):
            pts += [round(r * math.cos(ang), 1), round(r * math.sin(ang), 1)]
        d += [["fill", "#FFCA28", 0.9], ["poly"] + pts]
    d += [["fill", "#FFD54F"], ["circle", 0, 0, 58],
          ["fill", "#FFF59D", 0.7], ["circle", -16, -16, 22]]
    return {"kind": "shape", "draw": d}


def hills():
    """The hills, trees and flowers in front of the rising sun."""
    w = STAGE_W
    d = [
        ["fill", "#A5D6A7"], ["move", 0, 520], ["curve", 260, 400, 560, 500],
        ["curve", 820, 580, 1280, 450], ["to", 1280, 720], ["to", 0, 720], ["end"],
        ["fill", "#81C784"], ["move", 0, 600], ["curve", 380, 500, 760, 590],
        ["curve", 1020, 640, 1280, 560], ["to", 1280, 720], ["to", 0, 720], ["end"],
        ["fill", "#66BB6A"], ["rect", 0, 660, w, 60],
    ]
    d += tree(70, 640, 120, 60) + tree(1210, 620, 140, 70) + tree(180, 650, 70, 38)
    d += flower(250, 668, "#F48FB1") + flower(290, 676, "#CE93D8")
    d += flower(1000, 672, "#FFAB91") + flower(1040, 668, "#F48FB1")
    return {"kind": "shape", "draw": d}


def a_cloud():
    return {"kind": "shape", "draw": cloud(0, 0, 1.0)}


def bird():
    """A small bird that flaps its wings: twelve frames, wings up then down."""
    up = {"kind": "shape", "draw": [
        ["line", 4, "#37474F", 1], ["move", -20, 0], ["curve", -10, -14, 0, 0],
        ["curve", 10, -14, 20, 0]]}
    down = {"kind": "shape", "draw": [
        ["line", 4, "#37474F", 1], ["move", -20, -4], ["curve", -10, 6, 0, 0],
        ["curve", 10, 6, 20, -4]]}
    return {"kind": "clip", "frames": 12, "objects": [
        dict(up, **{"from": 1, "to": 6}), dict(down, **{"from": 7, "to": 12})]}


def leaf(colour):
    """A leaf drawn around (0, 0), so that it turns about its middle as it drifts."""
    return {"kind": "shape", "draw": [
        ["fill", colour], ["move", 0, -20], ["curve", 16, -6, 0, 20],
        ["curve", -16, -6, 0, -20], ["end"],
        ["line", 2, "#33691E", 0.8], ["move", 0, -16], ["to", 0, 16]]}


def greeting_card():
    w, h = 880, 300
    return {"kind": "shape", "draw": [
        ["fill", "#000000", 0.12], ["rrect", 6, 10, w, h, 40],
        ["fill", "#FFFFFF", 0.92], ["line", 3, "#A5D6A7", 1], ["rrect", 0, 0, w, h, 40]]}


def library_doc():
    return {"symbols": {
        "pagiLangit": sky(),
        "pagiMatahari": sun(),
        "pagiBukit": hills(),
        "pagiAwan": a_cloud(),
        "pagiBurung": bird(),
        "pagiDaun": leaf("#9CCC65"),
        "pagiDaunKuning": leaf("#FFCA28"),
        "pagiKartu": greeting_card(),
    }}


# ---------------------------------------------------------------- screens

def badge(frames, caption, x, y, w=130):
    """A small rounded label (a page counter)."""
    return [
        placed({"kind": "shape", "x": x, "y": y, "draw": [
            ["fill", "#E8F5E9"], ["line", 2, "#66BB6A", 1], ["rrect", 0, 0, w, 40, 20]]},
            frames),
        text(frames, caption, x, y + 6, w, 30, style="caption", size=20, colour=TITLE_COLOUR,
             bold=True),
    ]


def hub():
    f = HUB
    objs = [
        use("bgNature", f),
        title(f, "Pendahuluan", y=40, size=52),
        text(f, "Ayo kenali dulu apa yang akan kita pelajari bersama", 60, 120, STAGE_W - 120,
             44, style="subtitle"),
        placed({"kind": "shape", "x": 70, "y": 200, "draw": [
            ["fill", "#FFFFFF", 0.55], ["line", 3, "#C8E6C9", 1],
            ["rrect", 0, 0, STAGE_W - 140, 300, 40]]}, f),
    ]
    entries = [
        ("btn_motivasi", "Pembukaan", "Salam dan motivasi belajar"),
        ("btn_tujuan1", "Tujuan Belajar", "Apa yang akan kamu capai"),
        ("btn_quiz_diagnostik", "Kuis Diagnostik", "Uji pengetahuan awalmu"),
    ]
    x0, dx, w = 110, 365, 330
    for i, (name, caption, hint) in enumerate(entries):
        x = x0 + i * dx
        objs.append(button(f, name, caption, x, 250, style="tile", w=w))
        objs.append(text(f, hint, x, 380, w, 34, style="caption"))
    objs.append(button(f, "btn_menu", "Menu", MENU_X, NAV_Y, style="menu", w=180))
    return objs


def greeting():
    a, b = GREETING
    f = GREETING
    objs = [use("pagiLangit", f)]
    # The clouds drift slowly to the right for the whole greeting.
    for x0, y, s in ((100, 110, 1.0), (520, 70, 0.7), (860, 150, 0.85)):
        cloud_ = use("pagiAwan", f, x=x0, y=y, scale=s)
        cloud_["motion"] = [{"f": a, "x": x0}, {"f": b, "x": x0 + 180}]
        objs.append(cloud_)
    # The sun rises from behind the hills in about six seconds, then climbs on slowly.
    sun_ = use("pagiMatahari", f, x=1150, y=540)
    sun_["motion"] = [{"f": a, "y": 540, "alpha": 0.7, "rotation": 0},
                      {"f": 640, "y": 180, "alpha": 1, "rotation": 30},
                      {"f": b, "y": 125, "alpha": 1, "rotation": 75}]
    objs.append(sun_)
    objs.append(use("pagiBukit", f))
    # Two birds cross the sky, bobbing as they fly.
    for delay, y, s in ((0, 150, 1.0), (30, 175, 0.75)):
        bird_ = use("pagiBurung", f, x=-80, y=y, scale=s)
        start, end = 500 + delay, 780 + delay
        keys = []
        for k in range(8):
            fr = start + (end - start) * k // 7
            keys.append({"f": fr, "x": round(-80 + 1440 * k / 7),
                         "y": y - 9 * k + (12 if k % 2 else 0)})
        bird_["motion"] = keys
        objs.append(bird_)
    # Two leaves drift down, swaying and turning.
    for sym, x0, start, end in (("pagiDaun", 110, 560, 900), ("pagiDaunKuning", 1120, 640, 970)):
        leaf_ = use(sym, f, x=x0, y=-40)
        keys = [{"f": a, "x": x0, "y": -40, "rotation": 0}]
        for k in range(6):
            fr = start + (end - start) * k // 5
            keys.append({"f": fr, "x": x0 + (40 if k % 2 else -40),
                         "y": -40 + 150 * k, "rotation": 60 * k})
        leaf_["motion"] = keys
        objs.append(leaf_)
    # The greeting fades in once the sun is up.
    card = use("pagiKartu", f, x=200, y=170, alpha=0)
    card["motion"] = [{"f": 690, "alpha": 0, "y": 190}, {"f": 730, "alpha": 1, "y": 170}]
    objs.append(card)
    hello = title(f, "Selamat Datang, Sahabat Alam!", y=205, size=42)
    hello["alpha"] = 0
    hello["motion"] = [{"f": 705, "alpha": 0, "y": 225}, {"f": 745, "alpha": 1, "y": 205}]
    objs.append(hello)
    body = text(f, "Senang sekali kamu hadir hari ini. Kita akan belajar teks cerita "
                   "yang bertema lingkungan. Siapkan semangatmu, ya!",
                290, 295, 700, 150, style="body", size=28, align="center", multiline=True,
                wrap=True, leading=6, alpha=0)
    body["motion"] = [{"f": 750, "alpha": 0}, {"f": 790, "alpha": 1}]
    objs.append(body)
    objs.append(menu(f, "btn_menu_pembukaan"))
    objs.append(next_(f, "btn_lanjut_pembukaan"))
    return objs


def motivasi():
    f = MOTIVASI
    return page(f, "Motivasi", MOTIVASI_TEXT, [
        back(f, "btn_kembali_motivasi"),
        menu(f, "btn_menu_motivasi"),
        next_(f, "btn_lanjut_motivasi", "Selesai  ✓"),
    ], body_size=28, extra=[
        text(f, "“Bumi bukan warisan nenek moyang, melainkan titipan anak cucu kita.”",
             130, 510, STAGE_W - 260, 40, style="body", size=24, colour=TITLE_COLOUR,
             italic=True, align="center"),
    ])


def objectives():
    objs = []
    last = len(OBJECTIVE_PAGES)
    for i, ((label, f), (goal, why)) in enumerate(zip(OBJECTIVE_PAGES, OBJECTIVES), start=1):
        extra = badge(f, "%d dari %d" % (i, last), STAGE_W - 80 - 40 - 130, 136)
        extra += [
            text(f, LEAD, 130, 190, STAGE_W - 260, 40, style="body", size=26,
                 colour=SUBTLE_COLOUR, italic=True),
            placed({"kind": "shape", "x": 130, "y": 250, "draw": [
                ["fill", "#E8F5E9"], ["line", 3, "#81C784", 1],
                ["rrect", 0, 0, STAGE_W - 260, 200, 30],
                ["noline"], ["fill", "#66BB6A"], ["circle", 56, 100, 34]]}, f),
            text(f, str(i), 130 + 22, 250 + 76, 68, 50, style="title", size=36,
                 colour="#FFFFFF"),
            text(f, goal[0].upper() + goal[1:], 130 + 110, 250 + 30, STAGE_W - 260 - 140, 150,
                 style="body", size=30, colour=TITLE_COLOUR, bold=True, multiline=True,
                 wrap=True, leading=6),
            text(f, why, 130, 480, STAGE_W - 260, 80, style="body", size=24,
                 colour=BODY_COLOUR, multiline=True, wrap=True),
        ]
        buttons = [
            back(f, "btn_kembali_" + label),
            menu(f, "btn_menu_" + label),
            next_(f, "btn_lanjut_" + label, "Selesai  ✓" if i == last else "Lanjut  ▶"),
        ]
        objs += page(f, "Tujuan Pembelajaran", None, buttons, extra=extra)
    return objs


def pengantar():
    f = PENGANTAR
    objs = [use("bgNature", PENGANTAR_WITH_FORM), panel(f),
            title(PENGANTAR_WITH_FORM, "Kuis Diagnostik"),
            text(f, PENGANTAR_TEXT, 130, 150, STAGE_W - 260, 430, style="body", size=28,
                 multiline=True, wrap=True, leading=6)]
    # Bottom corners, clear of the form on frame 1040.
    objs.append(back(PENGANTAR_WITH_FORM, "btn_kembali_pengantar"))
    objs.append(button(PENGANTAR_WITH_FORM, "btn_menu_pengantar", "Menu", NEXT_X, NAV_Y,
                       style="menu", w=180))
    return objs


def main():
    objs = hub() + greeting() + motivasi() + objectives() + pengantar()
    write("root/10_intro.json", root_doc(objs))
    write("library/intro.json", library_doc())


if __name__ == "__main__":
    main()
