"""The worksheet screens "lkpd", "lkpd2", "lkpd3" and frame 1 of the worksheet clip
`mcLkpd` (the compose form). Frames 2 and 3 of the clip are added by the gallery's own
library file."""

from editor import STAGE_W, back, menu, next_, page, root_doc, use, write

LKPD = (3749, 3753)
LKPD2 = (3754, 3757)
LKPD3 = (3758, 3761)

LABEL_COLOUR = "#33691E"


def lkpd_doc():
    f = LKPD
    body = ("Saatnya berkarya bersama kelompokmu!\n\n"
            "Kalian akan menulis sebuah teks cerita tentang lingkungan hidup di sekitar "
            "kalian: sungai yang kembali jernih, sampah plastik di pantai, pohon rindang di "
            "halaman sekolah, atau hewan yang kehilangan rumahnya.\n\n"
            "Cerita yang baik tidak harus panjang, tetapi runtut, menarik, dan mengajak "
            "pembaca ikut menjaga bumi. Karya kalian akan dikirim ke Galeri Karya supaya "
            "bisa dibaca teman-teman dari sekolah lain.")
    return page(f, "Lembar Kerja Kelompok", body, [
        menu(f, "btn_lkpd_menu"),
        next_(f, "btn_lanjut_lkpd"),
    ])


def lkpd2_doc():
    f = LKPD2
    body = ("1.  Berdiskusilah, lalu pilih satu masalah lingkungan sebagai tema cerita.\n"
            "2.  Tentukan tokoh, latar tempat, dan latar waktu ceritamu.\n"
            "3.  Susun kerangka sesuai struktur: orientasi, komplikasi, resolusi, (koda).\n"
            "4.  Tulis cerita dengan kalimat yang runtut dan ejaan yang benar.\n"
            "5.  Isi nama, sekolah, nama kelompok, dan nama anggota kelompok.\n"
            "6.  Pilih gambar cover (JPG/PNG, maks. 5 MB), lalu ketuk “Kirim Karya”.\n\n"
            "Setelah terkirim, lihat karya kelompok lain di “Galeri Karya”.")
    return page(f, "Langkah-Langkah Menulis", body, [
        back(f, "btn_kembali_lkpd2"),
        menu(f, "btn_lkpd_lkpd2"),
        next_(f, "btn_lanjut_lkpd2"),
    ], body_size=25)


def lkpd3_doc():
    f = LKPD3
    return [
        use("bgNature", f),
        # The menu button lies below the clip, so that the clip's popups cover it.
        menu(f, "btn_lkpd_lkpd3"),
        # The clip sits at the stage's origin, so that its popup, centred in the clip's own
        # coordinates, is centred on the screen too.
        use("mcLkpd", f, name="mcLKPD", x=0, y=0),
    ]


# ---- the worksheet clip, frame 1 --------------------------------------------------------

def on1(obj):
    o = dict(obj)
    o["from"] = 1
    o["to"] = 1
    return o


def label(content, x, y, w):
    return on1({"kind": "text", "text": content, "x": x, "y": y, "w": w, "h": 28,
                "size": 20, "bold": True, "colour": LABEL_COLOUR})


def field(name, x, y, w, h, hint, **props):
    o = {"kind": "text", "name": name, "style": "field", "x": x, "y": y, "w": w, "h": h,
         "editable": True, "placeholder": hint, "size": 21}
    o.update(props)
    return on1(o)


def compose_objects():
    card_x, card_y, card_w, card_h = 30, 16, STAGE_W - 60, 596
    objs = [
        on1({"kind": "shape", "x": card_x, "y": card_y, "draw": [
            ["fill", "#000000", 0.12], ["rrect", 6, 10, card_w, card_h, 36],
            ["fill", "#FFFFFF", 0.95], ["line", 3, "#A5D6A7", 1],
            ["rrect", 0, 0, card_w, card_h, 36]]}),
        on1({"kind": "text", "style": "title", "text": "Tulis Cerita Kelompokmu",
             "x": card_x, "y": 28, "w": card_w, "h": 50, "size": 32}),
        # The website button works at any time: it stands above the top edge of the send
        # popup (640 x 560 in the middle of the stage, from y = 80), which leaves it free.
        on1({"kind": "button", "name": "qr_button", "style": "link", "caption": "Website",
             "x": card_x + card_w - 220, "y": 24, "w": 200, "h": 48, "size": 20}),
    ]
    # The five short texts on the left, in the order in which they are checked.
    left_x, col_w, row0, step = 70, 420, 90, 84
    rows = [
        ("txtUser", "Nama", "Nama pengirim"),
        ("txtNamaSekolah", "Nama Sekolah", "Contoh: SMP Negeri 1 Hijau Lestari"),
        ("txtNamaKelompok", "Nama Kelompok", "Contoh: Kelompok Mangrove"),
        ("txtAnggota", "Nama Anggota", "Pisahkan dengan koma"),
        ("txtJudul", "Judul Cerita", "Judul ceritamu"),
    ]
    for i, (name, caption, hint) in enumerate(rows):
        y = row0 + i * step
        objs.append(label(caption, left_x, y, col_w))
        objs.append(field(name, left_x, y + 28, col_w, 42, hint, maxChars=200))
    # The story itself: many lines, wrapped, scrolling.
    isi_x, isi_w = 520, 400
    objs.append(label("Isi Cerita", isi_x, row0, isi_w))
    objs.append(field("txtIsi", isi_x, row0 + 28, isi_w, 4 * step + 42 - 0,
                      "Tulis ceritamu di sini: orientasi, komplikasi, resolusi, dan koda.",
                      multiline=True, wrap=True, size=20, leading=4))
    # The cover: the preview box with its frame, and the button that picks one.
    box_x, box_y = 950, row0 + 28
    objs += [
        label("Cover Karya", box_x, row0, 270),
        on1({"kind": "shape", "x": box_x, "y": box_y, "draw": [
            ["fill", "#F1F8E9"], ["rrect", 0, 0, 270, 200, 18]]}),
        on1({"kind": "text", "name": "coverHint", "text": "Belum ada cover.\nPilih gambar JPG/PNG.",
             "x": box_x, "y": box_y + 70, "w": 270, "h": 60, "size": 18, "colour": "#7CB342",
             "align": "center", "multiline": True}),
        on1({"kind": "clip", "name": "imgHolder", "x": box_x, "y": box_y, "frames": 1,
             "draw": [["line", 3, "#81C784", 1], ["rrect", 0, 0, 270, 200, 18]]}),
        on1({"kind": "button", "name": "coverBtn", "style": "primary", "caption": "Pilih Cover",
             "x": box_x, "y": box_y + 214, "w": 270, "h": 52, "size": 21}),
        on1({"kind": "text", "text": "JPG atau PNG, maks. 5 MB", "x": box_x,
             "y": box_y + 274, "w": 270, "h": 26, "size": 16, "colour": "#546E7A",
             "align": "center"}),
    ]
    bottom = 526
    objs += [
        on1({"kind": "button", "name": "nextBtn", "style": "menu", "caption": "Galeri Karya",
             "x": left_x, "y": bottom, "w": 230}),
        on1({"kind": "button", "name": "kirimBtn", "style": "send", "caption": "Kirim Karya",
             "x": box_x, "y": bottom, "w": 270}),
    ]
    return objs


def library_doc():
    return {
        "symbols": {
            "mcLkpd": {"kind": "clip", "frames": 3, "objects": compose_objects()},
        },
        "buttonStyles": {
            "send": {"fill": "#FFCA28", "fill2": "#F57F17", "textColour": "#FFFFFF",
                     "w": 270, "h": 58, "size": 24},
            "link": {"fill": "#4DD0E1", "fill2": "#00838F", "textColour": "#FFFFFF",
                     "w": 200, "h": 58, "size": 22},
        },
    }


def main():
    write("root/24_worksheet.json", root_doc(lkpd_doc() + lkpd2_doc() + lkpd3_doc()))
    write("library/worksheet.json", library_doc())


if __name__ == "__main__":
    main()
