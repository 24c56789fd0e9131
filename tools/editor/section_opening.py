"""The opening: frames 1 to 444 of the root and the title clip `mc_teks_cerita`.

Frames 3 to 302 (ten seconds) are a morning in nature: the sky brightens, the sun rises over
the hills, the trees and flowers grow, clouds drift in, birds fly across, leaves float down
and a story book opens. The scene ends as the lesson's own background (bgNature) looks, so
the title on frame 303 and the main menu after it sit on the same landscape.
"""

import math

from editor import STAGE_H, STAGE_W, placed, root_doc, text, use, write
from library_base import cloud, flower, tree

LAST = 302   # last frame of the animation
TITLE = 303  # the frame that holds the title animation
END = 444    # the frame before "menu"
SCENE = (1, END - 1)


def shape(draw, **props):
    return dict({"kind": "shape", "draw": draw}, **props)


def sprite(children, draw=(), **props):
    return dict({"kind": "sprite", "draw": list(draw), "children": children}, **props)


def key(f, **values):
    return dict({"f": f}, **values)


# ---- the landscape ----------------------------------------------------------------------

def sky():
    w, h = STAGE_W, STAGE_H
    return shape([["grad", ["#9BD8FF", "#E3F6FF"], [1, 1], [0, 255], h, h, 90, w / 2 - h / 2, 0],
                  ["rect", 0, 0, w, h]])


def dawn():
    """A warm early sky over the blue one; it fades as the sun climbs."""
    w, h = STAGE_W, STAGE_H
    return shape([["grad", ["#FFCCBC", "#FFF3E0"], [1, 1], [0, 255], h, h, 90, w / 2 - h / 2, 0],
                  ["rect", 0, 0, w, h]])


def sun():
    return shape([["fill", "#FFE082", 0.55], ["circle", 0, 0, 70],
                  ["fill", "#FFD54F"], ["circle", 0, 0, 50]])


def rays():
    d = [["fill", "#FFF3C4", 0.7]]
    for k in range(12):
        a = k * 2 * math.pi / 12
        b = a + 0.12
        r0, r1 = 78, 112
        d.append(["poly",
                  round(r0 * math.cos(a - 0.06), 1), round(r0 * math.sin(a - 0.06), 1),
                  round(r1 * math.cos(a), 1), round(r1 * math.sin(a), 1),
                  round(r0 * math.cos(b), 1), round(r0 * math.sin(b), 1)])
    return shape(d)


def hills():
    return shape([
        ["fill", "#A5D6A7"], ["move", 0, 520], ["curve", 260, 400, 560, 500],
        ["curve", 820, 580, 1280, 450], ["to", 1280, 720], ["to", 0, 720], ["end"],
        ["fill", "#81C784"], ["move", 0, 600], ["curve", 380, 500, 760, 590],
        ["curve", 1020, 640, 1280, 560], ["to", 1280, 720], ["to", 0, 720], ["end"],
        ["fill", "#66BB6A"], ["rect", 0, 660, STAGE_W, 60],
    ])


def bird(colour="#37474F"):
    return shape([["line", 4, colour], ["move", -18, -4], ["curve", -9, -14, 0, 0],
                  ["curve", 9, -14, 18, -4]])


def leaf(colour):
    return shape([["fill", colour], ["ellipse", -12, -6, 24, 12],
                  ["line", 1.5, "#2E7D32"], ["move", -11, 0], ["to", 11, 0]])


def grow(start, pop, settle, x, y):
    """Keys that grow an object from nothing at its base, overshoot a little and settle."""
    return [key(start, x=x, y=y, scale=0.02), key(pop, x=x, y=y, scale=1.12),
            key(settle, x=x, y=y, scale=1.0)]


def landscape():
    objs = [
        placed(sky(), SCENE),
        placed(dawn(), SCENE, motion=[key(1, alpha=1), key(30, alpha=0.9), key(140, alpha=0)]),
        placed(rays(), SCENE, motion=[
            key(3, x=1000, y=640, rotation=0, alpha=0), key(50, x=1040, y=420, rotation=15, alpha=0.7),
            key(110, x=1100, y=210, rotation=35, alpha=1), key(170, x=1130, y=95, rotation=55),
            key(250, x=1130, y=95, rotation=85, alpha=1), key(295, x=1130, y=95, rotation=100, alpha=0)]),
        placed(sun(), SCENE, motion=[
            key(3, x=1000, y=640), key(50, x=1040, y=420), key(110, x=1100, y=210),
            key(170, x=1130, y=95)]),
    ]
    # Clouds drift in from the left to where the lesson's background has them.
    for (fx, fy, s), start in zip([(140, 110, 1.0), (520, 70, 0.7), (820, 130, 0.85)], [20, 50, 80]):
        objs.append(placed(shape(cloud(0, 0, s)), SCENE, motion=[
            key(1, x=fx - 420, y=fy, alpha=0), key(start, x=fx - 380, y=fy, alpha=0.2),
            key(start + 150, x=fx, y=fy, alpha=1)]))
    objs.append(placed(hills(), SCENE))
    # The trees grow from the ground, one after another.
    for (x, ground, h, crown), start in zip([(70, 640, 120, 60), (1210, 620, 140, 70),
                                             (1020, 600, 80, 42)], [30, 55, 80]):
        objs.append(placed(shape(tree(0, 0, h, crown)), SCENE,
                           motion=grow(start, start + 30, start + 40, x, ground)))
    for (x, y, colour), start in zip([(210, 668, "#F48FB1"), (250, 676, "#CE93D8"),
                                      (1090, 670, "#FFAB91")], [120, 128, 136]):
        objs.append(placed(shape(flower(0, 0, colour)), SCENE,
                           motion=grow(start, start + 10, start + 16, x, y)))
    return objs


# ---- what moves through the morning -------------------------------------------------------

def birds():
    objs = []
    for i, (y, start, s) in enumerate([(190, 96, 1.0), (230, 110, 0.8), (165, 124, 0.65)]):
        keys = []
        f, k = start, 0
        while f <= start + 170:
            x = -60 + (STAGE_W + 120) * (f - start) / 170
            keys.append(key(f, x=round(x, 1), y=round(y + 14 * math.sin(k * 0.9 + i), 1),
                            scaleX=s, scaleY=s * (1.0 if k % 2 == 0 else 0.45)))
            f += 6
            k += 1
        objs.append(placed(bird(), (start, start + 170), motion=keys))
    return objs


def leaves():
    objs = []
    drifts = [(95, 520, 150, "#8BC34A"), (1190, 500, 170, "#AED581"), (1030, 540, 190, "#9CCC65"),
             (60, 540, 210, "#C5E1A5"), (1230, 520, 230, "#8BC34A")]
    for x, y, start, colour in drifts:
        drift = 1 if x < 640 else -1
        keys = [key(start + j * 15, x=round(x + drift * (30 * j + 18 * math.sin(j)), 1),
                    y=y + 22 * j, rotation=(-1) ** j * 35, alpha=1 if j < 4 else 0)
                for j in range(5)]
        objs.append(placed(leaf(colour), (start, start + 60), motion=keys))
    return objs


def book():
    """A story book that rises, opens and fades out before the title comes."""
    cx, cy = 640, 420
    rise = [key(160, x=cx, y=cy + 260, scale=0.3, alpha=0), key(190, x=cx, y=cy, scale=1.0, alpha=1),
            key(270, x=cx, y=cy, scale=1.0, alpha=1), key(LAST, x=cx, y=cy - 40, scale=1.25, alpha=0)]
    span = (160, LAST)
    back_cover = shape([["fill", "#000000", 0.15], ["rrect", -236, -128, 480, 270, 24],
                        ["fill", "#2E7D32"], ["rrect", -240, -136, 480, 272, 24]])
    left_page = shape([["fill", "#FFFDF5"], ["line", 2, "#C8B88A"], ["rect", -222, -120, 222, 240],
                       ["noline"], ["fill", "#81C784"], ["circle", -111, -30, 46],
                       ["fill", "#8D6E63"], ["rect", -117, 0, 12, 50],
                       ["fill", "#FFD54F"], ["circle", -170, -80, 18]])
    right_page = shape([["fill", "#FFFDF5"], ["line", 2, "#C8B88A"], ["rect", 0, -120, 222, 240]]
                       + [x for k in range(6) for x in
                          (["noline"], ["fill", "#B0BEC5"], ["rrect", 26, -84 + 30 * k, 170 - (40 if k % 3 == 2 else 0), 10, 6])])
    cover = shape([["fill", "#43A047"], ["line", 3, "#1B5E20"], ["rrect", 0, -126, 228, 252, 16],
                   ["noline"], ["fill", "#FFFFFF", 0.9], ["rrect", 30, -40, 168, 70, 14],
                   ["fill", "#FFB300"], ["circle", 114, -80, 16]])
    cover_title = {"kind": "text", "text": "Cerita", "x": 30, "y": -30, "w": 168, "h": 50,
                   "size": 32, "bold": True, "colour": "#2E7D32", "align": "center"}
    # Opening: the cover turns on the spine (it narrows to nothing), the left page and the
    # back cover's left half unfold after it.
    return [
        placed(sprite([back_cover]), span, motion=rise),
        placed(sprite([left_page], x=0), span, motion=[
            key(160, x=cx, y=cy + 260, scaleX=0.0, scaleY=0.3, alpha=0),
            key(214, x=cx, y=cy, scaleX=0.0, scaleY=1, alpha=1),
            key(236, x=cx, y=cy, scaleX=1.0, scaleY=1, alpha=1),
            key(270, x=cx, y=cy, scaleX=1.0, scaleY=1, alpha=1),
            key(LAST, x=cx, y=cy - 40, scale=1.25, alpha=0)]),
        placed(sprite([right_page]), span, motion=rise),
        placed(sprite([cover, cover_title]), (160, 216), motion=[
            key(160, x=cx, y=cy + 260, scale=0.3, alpha=0),
            key(190, x=cx, y=cy, scale=1.0, alpha=1),
            key(196, x=cx, y=cy, scaleX=1.0, scaleY=1.0),
            key(216, x=cx, y=cy, scaleX=0.0, scaleY=1.0)]),
    ]


def greeting():
    t = text((40, 170), "Selamat pagi, sahabat alam!", 0, 0, STAGE_W, 70, style="title",
             size=46)
    t["motion"] = [key(40, x=0, y=250, alpha=0), key(60, x=0, y=230, alpha=1),
                   key(150, x=0, y=230, alpha=1), key(170, x=0, y=210, alpha=0)]
    return [t]


def opening_doc():
    objs = landscape() + birds() + leaves() + greeting() + book()
    # Frame 444 is passed for one tick on the way into the menu: it shows the lesson's
    # background, as the menu does.
    objs.append(use("bgNature", END))
    # The title is placed at opacity 0: frame 303's script fades it in itself, and frame
    # 444 then shows no stray title on its one tick.
    objs.append(use("mc_teks_cerita", (TITLE, END), name="mc_teks_cerita", x=640, y=330,
                    alpha=0))
    return root_doc(objs)


# ---- the title clip ---------------------------------------------------------------------

def title_clip():
    """"Teks Cerita" on a cheerful card, drawn around its centre (the stars burst from it)."""
    w, h = 800, 260
    card = shape([
        ["fill", "#000000", 0.16], ["rrect", -w / 2 + 8, -h / 2 + 12, w, h, 70],
        ["fill", "#FFFFFF", 0.96], ["line", 6, "#66BB6A"], ["rrect", -w / 2, -h / 2, w, h, 70],
        ["noline"], ["fill", "#E8F5E9"], ["rrect", -w / 2 + 90, h / 2 - 72, w - 180, 46, 23],
    ])
    leaf_l = shape([["fill", "#66BB6A"], ["ellipse", -34, -14, 68, 28],
                    ["line", 3, "#2E7D32"], ["move", -30, 0], ["to", 30, 0]],
                   x=-w / 2 + 48, y=-h / 2 + 34, rotation=-35)
    leaf_l2 = shape([["fill", "#9CCC65"], ["ellipse", -26, -11, 52, 22],
                     ["line", 3, "#33691E"], ["move", -22, 0], ["to", 22, 0]],
                    x=-w / 2 + 88, y=-h / 2 + 30, rotation=-70)
    leaf_r = shape([["fill", "#66BB6A"], ["ellipse", -34, -14, 68, 28],
                    ["line", 3, "#2E7D32"], ["move", -30, 0], ["to", 30, 0]],
                   x=w / 2 - 50, y=h / 2 - 40, rotation=-35)
    sun_badge = shape([["fill", "#FFE082"], ["circle", 0, 0, 30], ["fill", "#FFB300"],
                       ["circle", 0, 0, 20]], x=w / 2 - 50, y=-h / 2 + 44)
    size = 104
    word_y = -h / 2 + 22
    words = []
    for dx, dy, colour_teks, colour_cerita in [(5, 6, "#FFCC80", "#A5D6A7"),
                                               (0, 0, "#F57C00", "#2E7D32")]:
        words.append({"kind": "text", "text": "Teks", "x": -w / 2 + dx, "y": word_y + dy,
                      "w": w / 2 - 78, "h": size * 1.3, "size": size, "bold": True,
                      "colour": colour_teks, "align": "right"})
        words.append({"kind": "text", "text": "Cerita", "x": -42 + dx, "y": word_y + dy,
                      "w": w / 2 + 42, "h": size * 1.3, "size": size, "bold": True,
                      "colour": colour_cerita, "align": "left"})
    tagline = {"kind": "text", "text": "Belajar bercerita sambil menjaga lingkungan",
               "x": -w / 2 + 90, "y": h / 2 - 68, "w": w - 180, "h": 40, "size": 24,
               "colour": "#33691E", "align": "center"}
    objects = [card, leaf_l, leaf_l2, leaf_r, sun_badge] + words + [tagline]
    return {"kind": "clip", "frames": 1,
            "objects": [dict(o, **{"from": 1, "to": 1}) for o in objects]}


def main():
    write("library/opening.json", {"symbols": {"mc_teks_cerita": title_clip()}})
    write("root/01_opening.json", opening_doc())


if __name__ == "__main__":
    main()
