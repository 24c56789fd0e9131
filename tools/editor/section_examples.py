"""The examples section: three pages of an example narrative text, each an illustrated
animation over its frames, the video screen and the page after the video.

A story about a river behind a school that its pupils clean, told in the parts of a
narrative text: orientation ("contoh"), complication ("contoh2"), resolution and coda
("contoh3"). Each page shows its part of the text beside a picture whose scenes change
as the playhead runs, with a short caption under each scene.
"""

from editor import (BACK_X, BODY_COLOUR, NAV_Y, STAGE_W, back, button, menu, next_, panel, placed,
                    root_doc, text, title, use, write)

CONTOH = (1614, 1622)     # 9 frames
CONTOH2 = (1623, 2049)    # 427 frames
CONTOH3 = (2050, 3142)    # 1093 frames
VIDEO = (3143, 3147)
CONTOH6 = (3148, 3153)

# The picture's box on the reading card, in stage coordinates (px).
BX, BY, BW, BH = 112, 196, 500, 290
TEXT_X, TEXT_W = 640, 530

STORY_TITLE = "Sungai Cempaka Bersih Kembali"

ORIENTASI = (
    "Di belakang SMP Harapan mengalir Sungai Cempaka. Dahulu airnya jernih dan "
    "sejuk. Ikan-ikan kecil berenang di antara bebatuan. Pohon-pohon rindang "
    "tumbuh di tepinya.\n\n"
    "Bima dan teman-teman sekelasnya suka duduk di tepi sungai itu sambil membaca "
    "buku pada jam istirahat. Mereka senang mendengar gemercik airnya."
)

KOMPLIKASI = (
    "Suatu pagi, Bima terkejut melihat sungai itu. Permukaannya dipenuhi kantong "
    "plastik, botol, dan bungkus makanan. Airnya keruh dan berbau tidak sedap. "
    "Ikan-ikan kecil tidak tampak lagi.\n\n"
    "Ketika hujan deras turun, sampah menyumbat aliran sungai sehingga air meluap "
    "sampai ke halaman sekolah. \u201cKalau dibiarkan, sungai kita akan rusak,\u201d "
    "kata Bima kepada Bu Wulan, wali kelasnya."
)

RESOLUSI = (
    "Bu Wulan lalu mengajak siswa kelas VII bergotong royong. Pada hari Sabtu, mereka "
    "datang membawa sarung tangan, karung, dan penjepit sampah. Sampah dipungut, "
    "dipilah, lalu dibawa ke bank sampah desa. Warga pun ikut membantu dan memasang "
    "papan larangan membuang sampah.\n\n"
    "Beberapa minggu kemudian, air Sungai Cempaka kembali jernih dan ikan-ikan terlihat "
    "lagi."
)

# The coda: how things stand for the pupils once the river is clean.
CODA = "Sejak itu, setiap Jumat mereka bergiliran menjaga Sungai Cempaka."


# ---- drawings, in the object's own coordinates ------------------------------------------

def shape(frames, draw, x=0, y=0, motion=None, alpha=None, name=None):
    o = {"kind": "shape", "x": x, "y": y, "draw": draw}
    if alpha is not None:
        o["alpha"] = alpha
    return placed(o, frames, name=name, motion=motion)


def sky(frames, top="#81D4FA", bottom="#E1F5FE"):
    return shape(frames, [
        ["fill", "#000000", 0.10], ["rrect", BX + 4, BY + 6, BW, BH, 28],
        ["grad", [top, bottom], [1, 1], [0, 255], BH, BH, 90, BX, BY],
        ["line", 3, "#A5D6A7", 1], ["rrect", BX, BY, BW, BH, 28],
    ])


def land(frames):
    """The river's banks and the grass, inside the picture's box."""
    return shape(frames, [
        ["fill", "#AED581"],
        ["move", BX + 2, BY + 150], ["curve", BX + 160, BY + 120, BX + 320, BY + 148],
        ["curve", BX + 420, BY + 165, BX + BW - 2, BY + 140], ["to", BX + BW - 2, BY + BH - 16],
        ["curve", BX + BW - 4, BY + BH - 2, BX + BW - 16, BY + BH - 2],
        ["to", BX + 16, BY + BH - 2], ["curve", BX + 2, BY + BH - 2, BX + 2, BY + BH - 16],
        ["end"],
    ])


def river(frames, colour, alpha=None, motion=None):
    return shape(frames, [
        ["fill", colour],
        ["move", BX + 2, BY + 196], ["curve", BX + 170, BY + 176, BX + 330, BY + 200],
        ["curve", BX + 430, BY + 214, BX + BW - 2, BY + 192], ["to", BX + BW - 2, BY + 246],
        ["curve", BX + 360, BY + 262, BX + 220, BY + 244], ["curve", BX + 100, BY + 230,
                                                            BX + 2, BY + 250],
        ["end"],
        ["fill", "#FFFFFF", 0.35], ["rrect", BX + 70, BY + 214, 60, 4, 4],
        ["rrect", BX + 250, BY + 222, 80, 4, 4], ["rrect", BX + 400, BY + 212, 50, 4, 4],
    ], alpha=alpha, motion=motion)


def school(frames):
    x, y = BX + 330, BY + 58
    return shape(frames, [
        ["fill", "#FFF8E1"], ["rect", x, y + 30, 140, 70],
        ["fill", "#E53935"], ["poly", x - 10, y + 32, x + 70, y, x + 150, y + 32],
        ["fill", "#90CAF9"], ["rect", x + 14, y + 46, 24, 20], ["rect", x + 102, y + 46, 24, 20],
        ["fill", "#8D6E63"], ["rect", x + 58, y + 56, 24, 44],
        ["fill", "#795548"], ["rect", x + 150, y - 18, 3, 118],
        ["fill", "#E53935"], ["rect", x + 153, y - 18, 26, 9],
        ["fill", "#FFFFFF"], ["rect", x + 153, y - 9, 26, 9],
    ])


def tree(frames, x, y, s=1.0):
    return shape(frames, [
        ["fill", "#8D6E63"], ["rrect", -5 * s, 0, 10 * s, 46 * s, 4],
        ["fill", "#43A047"], ["circle", 0, -8 * s, 28 * s],
        ["fill", "#66BB6A"], ["circle", -18 * s, 6 * s, 18 * s], ["circle", 18 * s, 4 * s, 18 * s],
    ], x=x, y=y)


def sun(frames, motion):
    return shape(frames, [
        ["fill", "#FFE082", 0.6], ["circle", 0, 0, 30],
        ["fill", "#FFCA28"], ["circle", 0, 0, 21],
    ], x=BX + 60, y=BY + 50, motion=motion)


def cloud(frames, x, y, colour="#FFFFFF", alpha=None, motion=None):
    return shape(frames, [
        ["fill", colour, 0.95], ["ellipse", -46, -12, 92, 30], ["ellipse", -26, -30, 50, 40],
        ["ellipse", 0, -22, 40, 30],
    ], x=x, y=y, alpha=alpha, motion=motion)


def rain(frames, motion):
    draw = [["line", 2, "#E3F2FD", 0.9]]
    for i in range(26):
        x = BX + 20 + (i * 37) % (BW - 40)
        y = BY + 50 + (i * 53) % 110
        draw += [["move", x, y], ["to", x - 6, y + 16]]
    return shape(frames, draw, alpha=0, motion=motion)


def fish(frames, x, y, colour, motion=None, alpha=None):
    return shape(frames, [
        ["fill", colour], ["ellipse", -12, -6, 24, 12], ["poly", 10, 0, 20, -7, 20, 7],
        ["fill", "#263238"], ["circle", -6, -1, 1.6],
    ], x=x, y=y, motion=motion, alpha=alpha)


def bottle(frames, x, y, motion=None, alpha=None, rotation=0):
    o = shape(frames, [
        ["fill", "#B3E5FC", 0.9], ["rrect", -5, -12, 10, 22, 4], ["fill", "#1565C0"],
        ["rect", -3, -16, 6, 5],
    ], x=x, y=y, motion=motion, alpha=alpha)
    o["rotation"] = rotation
    return o


def bag(frames, x, y, colour="#ECEFF1", motion=None, alpha=None):
    return shape(frames, [
        ["fill", colour], ["ellipse", -11, -7, 22, 14], ["fill", "#B0BEC5"],
        ["rect", -7, -10, 3, 5], ["rect", 4, -10, 3, 5],
    ], x=x, y=y, motion=motion, alpha=alpha)


# The pupils wear the junior secondary uniform: white shirt, dark blue trousers.
def pupil(frames, x, y, shirt="#FFFFFF", shorts="#1F3A93", hair="#3E2723", motion=None,
          holding=None, name=None):
    draw = [
        ["fill", "#5D4037"], ["rrect", -8, 18, 6, 22, 3], ["rrect", 2, 18, 6, 22, 3],
        ["fill", shorts], ["rrect", -11, 10, 22, 14, 4],
        ["fill", shirt], ["line", 1, "#90A4AE", 1], ["rrect", -12, -10, 24, 24, 6], ["noline"],
        ["fill", "#FFCC80"], ["circle", 0, -20, 11],
        ["fill", hair], ["ellipse", -11, -33, 22, 11],
        ["fill", "#263238"], ["circle", -4, -20, 1.5], ["circle", 4, -20, 1.5],
    ]
    if holding == "sack":
        draw += [["fill", "#A1887F"], ["rrect", 12, -2, 16, 22, 6]]
    elif holding == "book":
        draw += [["fill", "#1E88E5"], ["rect", -10, -4, 20, 12]]
    return shape(frames, draw, x=x, y=y, motion=motion, name=name)


def teacher(frames, x, y, motion=None):
    return shape(frames, [
        ["fill", "#5D4037"], ["rrect", -8, 24, 6, 22, 3], ["rrect", 2, 24, 6, 22, 3],
        ["fill", "#00897B"], ["rrect", -14, -12, 28, 40, 8],
        ["fill", "#FFCC80"], ["circle", 0, -24, 12],
        ["fill", "#6D4C41"], ["ellipse", -14, -40, 28, 18],
        ["fill", "#263238"], ["circle", -4, -24, 1.5], ["circle", 4, -24, 1.5],
    ], x=x, y=y, motion=motion)


def sign(frames, x, y, alpha=None, motion=None):
    return shape(frames, [
        ["fill", "#795548"], ["rect", -3, 0, 6, 46],
        ["fill", "#FFF59D"], ["line", 2, "#F9A825", 1], ["rrect", -56, -40, 112, 44, 8],
    ], x=x, y=y, alpha=alpha, motion=motion)


def bin_(frames, x, y, alpha=None, motion=None):
    return shape(frames, [
        ["fill", "#2E7D32"], ["rrect", -12, -18, 24, 30, 4],
        ["fill", "#1B5E20"], ["rect", -14, -22, 28, 5],
        ["fill", "#FFFFFF"], ["rect", -4, -10, 8, 2], ["rect", -1, -13, 2, 8],
    ], x=x, y=y, alpha=alpha, motion=motion)


def key(f, **v):
    k = {"f": f}
    k.update(v)
    return k


def fade(frames, a, b, stay=None):
    """Alpha 0 -> 1 between frames a and b, then holds; or back to 0 by `stay`."""
    keys = [key(frames[0], alpha=0), key(a, alpha=0), key(b, alpha=1)]
    if stay:
        keys += [key(stay[0], alpha=1), key(stay[1], alpha=0)]
    return keys


# ---- the page furniture -----------------------------------------------------------------

def tag(frames, caption, colour):
    return [
        shape(frames, [["fill", colour], ["rrect", 0, 0, 230, 38, 38]], x=BX, y=142),
        text(frames, caption, BX, 146, 230, 34, style="caption", colour="#FFFFFF", bold=True),
    ]


def caption(frames, words):
    """The narrated caption of one scene, under the picture."""
    return text(frames, words, BX - 6, BY + BH + 10, BW + 12, 64, style="caption", size=19,
                multiline=True, wrap=True, leading=2, colour="#33691E", italic=True)


def story_text(frames, body, y=150, h=420, size=21):
    return text(frames, body, TEXT_X, y, TEXT_W, h, style="body", size=size, multiline=True,
                wrap=True, leading=6, colour=BODY_COLOUR)


def furniture(frames, part, colour, body, nav):
    return [use("bgNature", frames), panel(frames),
            title(frames, STORY_TITLE, size=40)] + tag(frames, part, colour) + [
        story_text(frames, body)] + nav


def scene_base(frames):
    return [sky(frames), land(frames), school(frames), tree(frames, BX + 46, BY + 112),
            tree(frames, BX + 278, BY + 104, 0.8)]


# ---- the pages --------------------------------------------------------------------------

def contoh():
    f = CONTOH
    a, b = f
    objs = furniture(f, "Orientasi", "#43A047", ORIENTASI, [
        back(f, "btn_kembali_contoh"), menu(f, "btn_contoh_contoh"),
        next_(f, "btn_lanjut_contoh")])
    objs += scene_base(f)
    objs.append(sun(f, [key(a, x=BX + 60, y=BY + 56), key(b, x=BX + 70, y=BY + 48)]))
    objs.append(cloud(f, BX + 200, BY + 46, motion=[key(a, x=BX + 196), key(b, x=BX + 206)]))
    objs.append(river(f, "#4FC3F7"))
    for i, (x, c) in enumerate([(BX + 120, "#FF8A65"), (BX + 260, "#FFD54F"),
                                (BX + 390, "#81D4FA")]):
        objs.append(fish(f, x, BY + 224 + (i % 2) * 8, c,
                         motion=[key(a, x=x), key(b, x=x - 6)]))
    objs.append(pupil(f, BX + 160, BY + 150, holding="book"))
    objs.append(pupil(f, BX + 200, BY + 152, shirt="#FFFFFF", shorts="#1F3A93",
                      hair="#212121"))
    objs.append(caption(f, "Sungai Cempaka mengalir jernih di belakang sekolah."))
    return objs


def contoh2():
    f = CONTOH2
    a, b = f
    s1, s2, s3 = a, a + 140, a + 285  # the three scenes
    objs = furniture(f, "Komplikasi", "#EF6C00", KOMPLIKASI, [
        back(f, "btn_kembali_contoh2"), menu(f, "btn_contoh_contoh2"),
        next_(f, "btn_lanjut_contoh2")])
    objs += scene_base(f)
    # The sky darkens before the rain.
    objs.append(shape(f, [["fill", "#546E7A"], ["rrect", BX, BY, BW, 150, 28]], alpha=0,
                      motion=[key(a, alpha=0), key(s3 - 30, alpha=0), key(s3 + 20, alpha=0.55)]))
    objs.append(sun(f, [key(a, x=BX + 70, y=BY + 48), key(s3, x=BX + 150, y=BY + 40, alpha=1),
                        key(s3 + 30, x=BX + 160, y=BY + 40, alpha=0)]))
    objs.append(cloud(f, BX + 200, BY + 46, colour="#FFFFFF",
                      motion=[key(a, x=BX + 206), key(b, x=BX + 300)]))
    objs.append(cloud(f, BX + 120, BY + 40, colour="#78909C", alpha=0,
                      motion=[key(a, alpha=0), key(s3 - 20, alpha=0, x=BX + 60),
                              key(s3 + 20, alpha=1, x=BX + 120), key(b, alpha=1, x=BX + 150)]))
    objs.append(cloud(f, BX + 330, BY + 34, colour="#607D8B", alpha=0,
                      motion=[key(a, alpha=0), key(s3 - 10, alpha=0, x=BX + 380),
                              key(s3 + 30, alpha=1, x=BX + 330), key(b, alpha=1, x=BX + 310)]))
    # The river turns murky.
    objs.append(river(f, "#4FC3F7"))
    objs.append(river(f, "#8D6E63", alpha=0,
                      motion=[key(a, alpha=0), key(a + 20, alpha=0), key(s2, alpha=0.85),
                              key(b, alpha=0.95)]))
    # Fish swim away as the water darkens.
    for i, (x, c) in enumerate([(BX + 114, "#FF8A65"), (BX + 254, "#FFD54F"),
                                (BX + 384, "#81D4FA")]):
        objs.append(fish(f, x, BY + 224 + (i % 2) * 8, c,
                         motion=[key(a, x=x, alpha=1), key(s2 - 20, x=x + 40, alpha=1),
                                 key(s2 + 10, x=x + 60, alpha=0)]))
    # Rubbish drifts in.
    litter = [(BX + 60, BY + 214, "bottle"), (BX + 150, BY + 226, "bag"),
              (BX + 230, BY + 208, "bottle"), (BX + 300, BY + 230, "bag"),
              (BX + 360, BY + 214, "bottle"), (BX + 440, BY + 222, "bag"),
              (BX + 110, BY + 236, "bag"), (BX + 400, BY + 236, "bottle")]
    for i, (x, y, kind) in enumerate(litter):
        t0 = a + 10 + i * 14
        motion = [key(a, x=x - 30, y=y, alpha=0), key(t0, x=x - 30, y=y, alpha=0),
                  key(t0 + 24, x=x, y=y, alpha=1), key(b, x=x + 16, y=y, alpha=1)]
        if kind == "bottle":
            objs.append(bottle(f, x, y, motion=motion, alpha=0, rotation=70))
        else:
            objs.append(bag(f, x, y, colour="#ECEFF1" if i % 2 else "#FFCDD2", motion=motion,
                            alpha=0))
    # The pupils find it, then the rain and the flood.
    objs.append(pupil(f, BX + 170, BY + 150, holding="book",
                      motion=[key(a, x=BX + 160), key(s1 + 60, x=BX + 180), key(b, x=BX + 180)]))
    objs.append(teacher(f, BX + 230, BY + 146, motion=[
        key(a, x=BX + 296, alpha=0), key(s3 + 60, x=BX + 296, alpha=0),
        key(s3 + 100, x=BX + 230, alpha=1), key(b, x=BX + 226, alpha=1)]))
    objs.append(rain(f, [key(a, alpha=0), key(s3, alpha=0), key(s3 + 20, alpha=1),
                         key(b, alpha=1, y=8)]))
    objs.append(shape(f, [["fill", "#6D4C41", 0.55], ["rrect", BX + 2, BY + 250, BW - 4, 38, 26]],
                      alpha=0, motion=[key(a, alpha=0, y=30), key(s3 + 30, alpha=0, y=30),
                                       key(b, alpha=1, y=0)]))
    objs.append(caption((s1, s2 - 1), "Suatu pagi, sungai penuh sampah plastik dan botol bekas."))
    objs.append(caption((s2, s3 - 1), "Airnya keruh dan berbau. Ikan-ikan tidak tampak lagi."))
    objs.append(caption((s3, b), "Hujan deras turun. Air sungai meluap sampai ke sekolah."))
    return objs


def contoh3():
    f = CONTOH3
    a, b = f
    s1, s2, s3, s4, s5 = a, a + 220, a + 470, a + 700, a + 920  # five scenes
    objs = furniture(f, "Resolusi dan Koda", "#1E88E5", RESOLUSI, [
        back(f, "btn_kembali_contoh3"), menu(f, "btn_contoh_contoh3"),
        next_(f, "btn_lanjut_contoh3")])
    objs.append(text((s5, b), CODA, TEXT_X, 520, TEXT_W, 60, style="body", size=20, bold=True,
                     multiline=True, wrap=True, colour="#1B5E20"))
    objs += scene_base(f)
    objs.append(sun(f, [key(a, x=BX + 40, y=BY + 70, alpha=0.6), key(s4, x=BX + 90, y=BY + 46,
                                                                      alpha=1),
                        key(b, x=BX + 130, y=BY + 40, alpha=1)]))
    objs.append(cloud(f, BX + 220, BY + 44, motion=[key(a, x=BX + 160), key(b, x=BX + 300)]))
    objs.append(river(f, "#4FC3F7"))
    # The water clears as the rubbish goes.
    objs.append(river(f, "#8D6E63", alpha=0.95,
                      motion=[key(a, alpha=0.95), key(s3, alpha=0.6), key(s4, alpha=0)]))
    litter = [(BX + 60, BY + 214, "bottle"), (BX + 150, BY + 226, "bag"),
              (BX + 230, BY + 208, "bottle"), (BX + 300, BY + 230, "bag"),
              (BX + 360, BY + 214, "bottle"), (BX + 440, BY + 222, "bag"),
              (BX + 110, BY + 236, "bag"), (BX + 400, BY + 236, "bottle")]
    for i, (x, y, kind) in enumerate(litter):
        t0 = s2 + 20 + i * 26
        motion = [key(a, x=x, y=y, alpha=1), key(t0, x=x, y=y, alpha=1),
                  key(t0 + 20, x=x, y=y - 30, alpha=0)]
        if kind == "bottle":
            objs.append(bottle(f, x, y, motion=motion, rotation=70))
        else:
            objs.append(bag(f, x, y, colour="#ECEFF1" if i % 2 else "#FFCDD2", motion=motion))
    # The class arrives with their teacher and sets to work.
    crew = [(BX + 90, "#FFFFFF", "#1F3A93", "#3E2723"), (BX + 170, "#FFFFFF", "#1F3A93",
                                                          "#212121"),
            (BX + 250, "#FFFFFF", "#1F3A93", "#4E342E"), (BX + 330, "#FFFFFF", "#1F3A93",
                                                          "#3E2723")]
    for i, (x, shirt, shorts, hair) in enumerate(crew):
        objs.append(pupil(f, x, BY + 156, shirt=shirt, shorts=shorts, hair=hair,
                          holding="sack", motion=[
                              key(a, x=x - 150 - i * 20, alpha=0), key(s1 + 30 + i * 20,
                                                                       x=x - 150 - i * 20,
                                                                       alpha=0),
                              key(s1 + 120 + i * 20, x=x, alpha=1),
                              key(s2 + 100, x=x, y=BY + 156, alpha=1),
                              key(s2 + 140, x=x + 10, y=BY + 162, alpha=1),
                              key(s3, x=x, y=BY + 156, alpha=1), key(b, x=x, alpha=1)]))
    objs.append(teacher(f, BX + 430, BY + 150, motion=[
        key(a, x=BX + 470, alpha=0), key(s1 + 20, x=BX + 470, alpha=0),
        key(s1 + 80, x=BX + 430, alpha=1), key(b, x=BX + 430, alpha=1)]))
    # The villagers' sign and bin.
    objs.append(sign(f, BX + 200, BY + 108, alpha=0,
                     motion=[key(a, alpha=0), key(s3, alpha=0), key(s3 + 40, alpha=1)]))
    objs.append(text(f, "Jangan buang\nsampah!", BX + 146, BY + 66, 108, 50, style="caption",
                     size=12, bold=True, multiline=True, colour="#5D4037", alpha=0,
                     motion=[key(a, alpha=0), key(s3, alpha=0), key(s3 + 40, alpha=1)]))
    objs.append(bin_(f, BX + 222, BY + 170, alpha=0,
                     motion=[key(a, alpha=0), key(s3 + 20, alpha=0), key(s3 + 60, alpha=1)]))
    # The fish come back.
    for i, (x, c) in enumerate([(BX + 120, "#FF8A65"), (BX + 260, "#FFD54F"),
                                (BX + 390, "#81D4FA"), (BX + 330, "#A5D6A7")]):
        y = BY + 222 + (i % 2) * 10
        objs.append(fish(f, x, y, c, alpha=0, motion=[
            key(a, x=x + 60, y=y, alpha=0), key(s4 + i * 20, x=x + 60, y=y, alpha=0),
            key(s4 + 40 + i * 20, x=x + 30, y=y, alpha=1), key(b, x=x - 30, y=y, alpha=1)]))
    objs.append(caption((s1, s2 - 1), "Bu Wulan mengajak kelas VII bergotong royong."))
    objs.append(caption((s2, s3 - 1), "Mereka memungut sampah dan memilahnya ke dalam karung."))
    objs.append(caption((s3, s4 - 1), "Warga ikut membantu dan memasang papan larangan."))
    objs.append(caption((s4, s5 - 1), "Air sungai kembali jernih. Ikan-ikan pun kembali."))
    objs.append(caption((s5, b), "Kini sungai itu dijaga bersama-sama setiap minggu."))
    return objs


def video_screen():
    """The video screen: the video lies under everything drawn here, so nothing here may
    cover the stage; the surface itself is black until its first picture."""
    return []


def contoh6():
    f = CONTOH6
    objs = [use("bgNature", f), panel(f), title(f, "Sudah Menonton Videonya?")]
    objs.append(text(f,
                     "Bagus! Kamu sudah menonton video \u201cNadia dan Hutan Bakau\u201d. "
                     "Apa saja yang kamu perhatikan dari cerita itu?\n\n"
                     "\u2022  Orientasi: siapa Nadia dan Kakek Salim, serta di mana mereka "
                     "tinggal?\n"
                     "\u2022  Komplikasi: masalah apa yang menimpa kampung Nadia?\n"
                     "\u2022  Resolusi: apa yang dilakukan Nadia bersama teman-teman dan "
                     "warga?\n"
                     "\u2022  Koda: bagaimana keadaan Nadia dan hutan bakau bertahun-tahun kemudian?\n"
                     "\u2022  Bagaimana perjalanan hidup Nadia dari kecil sampai dewasa?\n\n"
                     "Ingin menonton lagi? Ketuk \u201cTonton Lagi\u201d.",
                     130, 150, STAGE_W - 260, 430, style="body", size=24, multiline=True,
                     wrap=True, leading=6))
    objs += [button(f, "btn_kembali_contoh6", "\u25c0  Tonton Lagi", BACK_X, NAV_Y, style="back",
                    w=220),
             menu(f, "btn_contoh_contoh6"),
             next_(f, "btn_lanjut_contoh6")]
    return objs


def main():
    objs = contoh() + contoh2() + contoh3() + video_screen() + contoh6()
    write("root/22_examples.json", root_doc(objs))


if __name__ == "__main__":
    main()
