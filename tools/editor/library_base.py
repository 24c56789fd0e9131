"""The library symbols that every section uses: styles, backgrounds and the popups."""

import math

from editor import MESSAGE_FIT_SMALLEST, STAGE_H, STAGE_W, write


def tree(x, ground, h, crown):
    """A tree standing on `ground` at x: trunk and a crown of three leafy circles."""
    trunk_w = max(10, h * 0.12)
    return [
        ["fill", "#8D6E63"], ["rrect", x - trunk_w / 2, ground - h, trunk_w, h, 6],
        ["fill", "#43A047"], ["circle", x, ground - h - crown * 0.3, crown],
        ["fill", "#66BB6A"], ["circle", x - crown * 0.6, ground - h + crown * 0.2, crown * 0.7],
        ["fill", "#81C784"], ["circle", x + crown * 0.55, ground - h + crown * 0.15, crown * 0.65],
    ]


def cloud(x, y, s):
    return [["fill", "#FFFFFF", 0.9],
            ["ellipse", x, y, 120 * s, 44 * s],
            ["ellipse", x + 30 * s, y - 24 * s, 70 * s, 56 * s],
            ["ellipse", x + 62 * s, y - 12 * s, 56 * s, 44 * s]]


def flower(x, y, colour):
    petals = []
    for k in range(5):
        a = k * 2 * math.pi / 5
        petals.append(["circle", round(x + 7 * math.cos(a), 1), round(y + 7 * math.sin(a), 1), 5])
    return [["fill", "#388E3C"], ["rect", x - 1.5, y, 3, 22], ["fill", colour]] + petals + [
        ["fill", "#FFF59D"], ["circle", x, y, 4]]


def nature_background():
    w, h = STAGE_W, STAGE_H
    d = [
        ["grad", ["#9BD8FF", "#E3F6FF"], [1, 1], [0, 255], h, h, 90, w / 2 - h / 2, 0],
        ["rect", 0, 0, w, h],
        ["fill", "#FFE082", 0.55], ["circle", 1130, 95, 70],
        ["fill", "#FFD54F"], ["circle", 1130, 95, 50],
    ]
    d += cloud(140, 110, 1.0) + cloud(520, 70, 0.7) + cloud(820, 130, 0.85)
    d += [
        ["fill", "#A5D6A7"], ["move", 0, 520], ["curve", 260, 400, 560, 500],
        ["curve", 820, 580, 1280, 450], ["to", 1280, 720], ["to", 0, 720], ["end"],
        ["fill", "#81C784"], ["move", 0, 600], ["curve", 380, 500, 760, 590],
        ["curve", 1020, 640, 1280, 560], ["to", 1280, 720], ["to", 0, 720], ["end"],
        ["fill", "#66BB6A"], ["rect", 0, 660, w, 60],
    ]
    d += tree(70, 640, 120, 60) + tree(1210, 620, 140, 70) + tree(1020, 600, 80, 42)
    d += flower(210, 668, "#F48FB1") + flower(250, 676, "#CE93D8") + flower(1090, 670, "#FFAB91")
    return {"kind": "shape", "draw": d}


def popup(width, height, buttons):
    """A popup card with a title, a message and its buttons, drawn around (0, 0)."""
    objects = [
        {"kind": "shape", "draw": [
            ["fill", "#000000", 0.25], ["rrect", 8, 12, width, height, 40],
            ["fill", "#FFFFFF"], ["line", 4, "#66BB6A"], ["rrect", 0, 0, width, height, 40],
            ["noline"], ["fill", "#E8F5E9"], ["rrect", 14, 14, width - 28, 66, 28]]},
        {"kind": "text", "name": "judulTxt", "style": "popupTitle", "x": 24, "y": 24,
         "w": width - 48, "h": 48, "text": ""},
        {"kind": "text", "name": "pesanTxt", "style": "popupMessage", "x": 36, "y": 96,
         "w": width - 72, "h": height - 190, "text": "", "multiline": True, "wrap": True,
         "fit": MESSAGE_FIT_SMALLEST, "wheel": True},
    ]
    objects += buttons
    return {"kind": "clip", "frames": 1,
            "objects": [dict(o, **{"from": 1, "to": 1}) for o in objects]}


def main():
    write("stage.json", {"width": STAGE_W, "height": STAGE_H, "frameRate": 30})
    symbols = {
        "bgNature": nature_background(),
        # The learning-media kit's confirm-and-close popup.
        "popupAskMC": popup(560, 320, [
            {"kind": "button", "name": "okBtn", "style": "primary", "caption": "Ya",
             "x": 80, "y": 230, "w": 170},
            {"kind": "button", "name": "noBtn", "style": "back", "caption": "Tidak",
             "x": 310, "y": 230, "w": 170},
        ]),
        # The popup of the score uploads and of the worksheet: tall enough for the twelve
        # lines of the evaluation's confirmation.
        "popup_kirim": popup(640, 560, [
            {"kind": "button", "name": "okBtn", "style": "primary", "caption": "OK",
             "x": 235, "y": 476, "w": 170},
        ]),
    }
    button_styles = {
        "default": {"fill": "#66BB6A", "fill2": "#2E7D32", "textColour": "#FFFFFF",
                    "w": 180, "h": 58, "size": 22},
        "primary": {"fill": "#66BB6A", "fill2": "#2E7D32", "textColour": "#FFFFFF",
                    "w": 180, "h": 58, "size": 22},
        "back": {"fill": "#FFB74D", "fill2": "#EF6C00", "textColour": "#FFFFFF",
                 "w": 180, "h": 58, "size": 22},
        "menu": {"fill": "#64B5F6", "fill2": "#1565C0", "textColour": "#FFFFFF",
                 "w": 180, "h": 58, "size": 22},
        "danger": {"fill": "#EF9A9A", "fill2": "#C62828", "textColour": "#FFFFFF",
                   "w": 180, "h": 58, "size": 22},
        "tile": {"fill": "#FFFFFF", "fill2": "#E8F5E9", "textColour": "#1B5E20",
                 "border": "#66BB6A", "borderWidth": 4, "w": 330, "h": 104, "size": 28,
                 "radius": 30},
        "tileExit": {"fill": "#FFFFFF", "fill2": "#FFEBEE", "textColour": "#B71C1C",
                     "border": "#E57373", "borderWidth": 4, "w": 330, "h": 104, "size": 28,
                     "radius": 30},
    }
    text_styles = {
        "default": {"size": 24, "colour": "#263238"},
        "body": {"size": 26, "colour": "#263238"},
        "title": {"size": 44, "colour": "#1B5E20", "bold": True, "align": "center"},
        "subtitle": {"size": 28, "colour": "#33691E", "align": "center"},
        "popupTitle": {"size": 28, "colour": "#1B5E20", "bold": True, "align": "center"},
        "popupMessage": {"size": 22, "colour": "#263238", "align": "center", "leading": 4},
        "caption": {"size": 20, "colour": "#37474F", "align": "center"},
        "field": {"size": 22, "colour": "#212121", "border": True,
                  "borderColour": "#90A4AE", "backgroundColour": "#FFFFFF"},
    }
    write("library/base.json", {"symbols": symbols, "buttonStyles": button_styles,
                                "textStyles": text_styles})


if __name__ == "__main__":
    main()
