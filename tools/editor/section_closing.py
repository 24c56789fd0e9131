"""The closing: the hub "menu_penutup" (frame 3762) and its eight pages (3763 to 6651).

The main menu plays the pages through, so each page spans the frames up to the next one
and carries a little motion over them: rays turning round the sun, a bird crossing the sky
and a leaf drifting down the side. A page that a button goes to shows its first frame.
"""

import math

from editor import (NAV_Y, STAGE_W, back, button, next_, page, placed, root_doc, text, tiles,
                    title, use, write)

HUB = 3762
# Each page: label, first frame, last frame, title, text.
PAGES = [
    ("penutup", 3763, 4298, "Tindak Lanjut",
     "Hebat, kamu sudah belajar teks cerita! Supaya makin mahir, lakukan kegiatan berikut "
     "di rumah atau di sekolah:\n\n"
     "1.  Bacalah satu cerita tentang lingkungan, lalu ceritakan kembali dengan "
     "kata-katamu sendiri.\n"
     "2.  Amati lingkungan di sekitar rumahmu. Catat hal baik yang sudah ada dan hal yang "
     "perlu diperbaiki.\n"
     "3.  Tulislah pengalamanmu menjaga lingkungan menjadi sebuah cerita pengalaman."),
    ("penutup2", 4299, 4600, "Tindak Lanjut: Ayo Berkarya!",
     "Ajak teman sekelompokmu membuat proyek kecil:\n\n"
     "•  Buatlah buku cerita bergambar tentang sungai yang bersih atau hutan yang lestari.\n"
     "•  Bacakan cerita kelompokmu di depan kelas dengan lafal dan intonasi yang tepat.\n"
     "•  Kirimkan cerita terbaik kelompokmu ke Galeri Karya agar dapat dibaca "
     "teman-teman yang lain."),
    ("penutup3", 4601, 5151, "Kesimpulan",
     "Teks cerita adalah teks yang menceritakan rangkaian peristiwa yang dialami oleh "
     "tokoh-tokoh dalam latar tempat dan waktu tertentu.\n\n"
     "Teks cerita berfungsi untuk menghibur, mendidik, menambah wawasan, dan menyampaikan "
     "pesan moral kepada pembaca, misalnya pesan untuk menjaga kebersihan dan kelestarian "
     "lingkungan."),
    ("penutup4", 5152, 5315, "Kesimpulan: Struktur Teks Cerita",
     "Teks cerita disusun dengan struktur berikut:\n\n"
     "•  Orientasi: pengenalan tokoh, tempat, dan waktu cerita.\n"
     "•  Komplikasi: masalah mulai muncul lalu memuncak.\n"
     "•  Resolusi: masalah dapat diselesaikan.\n"
     "•  Koda: penutup tentang perubahan pada tokoh (boleh ada, boleh tidak)."),
    ("penutup5", 5316, 5542, "Kesimpulan: Unsur Intrinsik",
     "Unsur intrinsik adalah unsur yang membangun cerita dari dalam: tema, tokoh dan "
     "penokohan, alur, latar, sudut pandang, gaya bahasa, dan amanat.\n\n"
     "Dalam cerita bertema lingkungan, amanatnya sering berupa ajakan untuk merawat alam, "
     "seperti tidak membuang sampah sembarangan dan rajin menanam pohon."),
    ("penutup6", 5543, 5872, "Kesimpulan: Kaidah Kebahasaan",
     "Ciri kebahasaan teks cerita:\n\n"
     "•  Memakai kata kerja tindakan (berlari, menanam, membersihkan).\n"
     "•  Memakai konjungsi urutan waktu (mula-mula, kemudian, akhirnya).\n"
     "•  Memakai kalimat langsung untuk percakapan tokoh.\n"
     "•  Memakai kata sifat untuk menggambarkan tokoh dan latar.\n"
     "•  Memakai keterangan waktu dan tempat (suatu hari, di hutan)."),
    ("penutup7", 5873, 6267, "Penguatan",
     "Cerita yang baik tidak hanya menghibur, tetapi juga mengajak kita berbuat baik.\n\n"
     "Mulai hari ini, jadilah tokoh utama dalam cerita lingkunganmu sendiri: buang sampah "
     "pada tempatnya, hemat air dan listrik, rawat tanaman di sekitarmu, dan ajak "
     "keluargamu melakukannya juga.\n\n"
     "Ingat, bumi yang bersih adalah cerita indah yang kita tulis bersama."),
    ("penutup8", 6268, 6651, "Pantun Lingkungan", None),
]

PANTUN = [
    "Pergi ke pasar membeli rambutan,\njangan lupa membeli tomat.\n"
    "Mari kita jaga lingkungan,\nagar hidup sehat dan nikmat.",
    "Burung camar terbang melayang,\nhinggap sebentar di dahan jati.\n"
    "Sampah dibuang jangan sembarang,\nbumi bersih senang di hati.",
    "Pohon mangga berbuah lebat,\ndipetik adik pagi hari.\n"
    "Menanam pohon bersama sahabat,\nagar alam tetap lestari.",
]


def key(f, **values):
    return dict({"f": f}, **values)


def sun_rays():
    d = [["fill", "#FFF3C4", 0.75]]
    for k in range(12):
        a = k * 2 * math.pi / 12
        d.append(["poly",
                  round(78 * math.cos(a - 0.07), 1), round(78 * math.sin(a - 0.07), 1),
                  round(108 * math.cos(a), 1), round(108 * math.sin(a), 1),
                  round(78 * math.cos(a + 0.07), 1), round(78 * math.sin(a + 0.07), 1)])
    return {"kind": "shape", "draw": d}


def bird():
    return {"kind": "shape", "draw": [["line", 4, "#37474F"], ["move", -16, -4],
                                      ["curve", -8, -13, 0, 0], ["curve", 8, -13, 16, -4]]}


def leaf(colour):
    return {"kind": "shape", "draw": [["fill", colour], ["ellipse", -12, -6, 24, 12],
                                      ["line", 1.5, "#2E7D32"], ["move", -11, 0], ["to", 11, 0]]}


def sprout():
    return {"kind": "shape", "draw": [
        ["fill", "#8D6E63"], ["poly", -44, 10, 44, 10, 32, 62, -32, 62],
        ["fill", "#6D4C41"], ["rect", -50, 0, 100, 14],
        ["fill", "#43A047"], ["rect", -3, -60, 6, 62],
        ["fill", "#66BB6A"], ["ellipse", -56, -62, 54, 26], ["ellipse", 2, -84, 54, 26],
        ["fill", "#A5D6A7"], ["circle", 0, -64, 8]]}


def lightbulb():
    d = [["fill", "#FFF59D", 0.8], ["circle", 0, -20, 62],
         ["fill", "#FFD54F"], ["circle", 0, -20, 42],
         ["fill", "#B0BEC5"], ["rrect", -20, 18, 40, 14, 6], ["rrect", -18, 34, 36, 12, 6],
         ["fill", "#78909C"], ["rrect", -10, 48, 20, 10, 6],
         ["line", 3, "#F9A825"], ["move", -12, -10], ["to", 0, 4], ["to", 12, -10]]
    return {"kind": "shape", "draw": d}


def earth():
    return {"kind": "shape", "draw": [
        ["fill", "#4FC3F7"], ["circle", 0, 0, 58],
        ["fill", "#66BB6A"], ["ellipse", -44, -30, 46, 34], ["ellipse", 4, -8, 40, 52],
        ["ellipse", -30, 18, 28, 20],
        ["fill", "#EF5350"], ["circle", 30, -52, 14], ["circle", 52, -52, 14],
        ["poly", 17, -46, 65, -46, 41, -18]]}


ICONS = {"penutup": sprout, "penutup2": sprout, "penutup3": lightbulb,
         "penutup4": lightbulb, "penutup5": lightbulb, "penutup6": lightbulb,
         "penutup7": earth}


def page_motion(a, b):
    """Motion under a page's frames a..b: turning rays, a bird crossing, a leaf falling."""
    rays = placed(sun_rays(), (a, b), motion=[key(a, x=1130, y=95, rotation=0),
                                              key(b, x=1130, y=95, rotation=(b - a) * 0.5)])
    # The bird crosses the sky above the card once every 200 frames.
    keys = []
    for f in range(a, b + 1, 5):
        phase = ((f - a) % 200) / 200
        k = (f - a) // 5
        x = -40 + (STAGE_W + 80) * phase
        keys.append(key(f, x=round(x, 1), y=round(70 + 10 * math.sin(k * 0.8), 1),
                        scaleX=0.8, scaleY=0.8 if k % 2 == 0 else 0.4))
    flyer = placed(bird(), (a, b), motion=keys)
    # A leaf drifts down the left margin beside the card every 150 frames.
    lkeys = []
    for f in range(a, b + 1, 10):
        phase = ((f - a) % 150) / 150
        lkeys.append(key(f, x=round(40 + 16 * math.sin(phase * 8), 1), y=round(140 + 440 * phase, 1),
                         rotation=round(40 * math.sin(phase * 10), 1),
                         alpha=1 if phase < 0.85 else 0))
    faller = placed(leaf("#8BC34A"), (a, b), motion=lkeys)
    return [rays, flyer, faller]


def hub_doc():
    f = HUB
    objs = [use("bgNature", f), placed(sun_rays(), f, motion=[key(f, x=1130, y=95)]),
            title(f, "Penutup", y=60, size=56),
            text(f, "Pilih bagian penutup yang ingin kamu buka", 60, 150, STAGE_W - 120, 44,
                 style="subtitle")]
    objs += tiles(f, [("btn_tindaklanjut", "Tindak Lanjut", "tile"),
                      ("btn_kesimpulan", "Kesimpulan", "tile"),
                      ("btn_penguatan", "Penguatan", "tile"), ("btn_pantun", "Pantun", "tile")],
                  290, 240, 370, 140, 2)
    objs.append(back(f, "btn_kembali_menu_penutup"))
    return objs


def pantun_extra(frames):
    objs = []
    boxes = [(120, 150), (650, 150), (385, 320)]
    for (x, y), stanza in zip(boxes, PANTUN):
        objs.append(placed({"kind": "shape", "x": x, "y": y, "draw": [
            ["fill", "#E8F5E9"], ["line", 2, "#A5D6A7"], ["rrect", 0, 0, 510, 156, 28]]}, frames))
        objs.append(text(frames, stanza, x + 30, y + 14, 460, 136, style="body", size=22,
                         multiline=True, wrap=True, leading=4, italic=True))
    objs.append(text(frames, "Terima kasih sudah belajar bersama. Sampai jumpa di cerita "
                     "berikutnya!", 100, 500, STAGE_W - 200, 80, style="subtitle", size=26,
                     multiline=True, wrap=True))
    return objs


def pages_doc():
    objs = []
    for i, (label, a, b, heading, body) in enumerate(PAGES):
        n = "" if i == 0 else str(i + 1)
        frames = (a, b)
        menu_caption = "Menu Utama" if i == 0 else "Menu Penutup"
        next_caption = "Selesai  ✔" if i == 7 else "Lanjut  ▶"
        buttons = [back(frames, "btn_kembali_penutup" + n),
                   button(frames, "btn_menu_penutup" + n, menu_caption, STAGE_W // 2 - 105,
                          NAV_Y, style="menu", w=210),
                   next_(frames, "btn_lanjut_penutup" + n, next_caption)]
        extra = pantun_extra(frames) if body is None else []
        if label in ICONS:
            # The picture sways a little while the page plays.
            sway = [{"f": f, "x": 1080, "y": 535, "scale": 0.8, "rotation": 4 if (f - a) // 30 % 2 else -4}
                    for f in range(a, b + 1, 30)]
            extra.append(placed(ICONS[label](), frames, motion=sway))
        objs_page = page(frames, heading, body, buttons, body_size=25, extra=extra)
        # The motion lies behind the card, just above the background.
        objs += objs_page[:1] + page_motion(a, b) + objs_page[1:]
    return objs


def main():
    write("root/30_closing.json", root_doc(hub_doc() + pages_doc()))


if __name__ == "__main__":
    main()
