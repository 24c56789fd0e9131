"""The core menu "inti" and the materials menu "menu_materi"."""

from editor import STAGE_W, button, placed, root_doc, text, tiles, title, use, write

INTI = (1060, 1063)
MENU_MATERI = (1064, 1066)


def hint_card(frames, x, y, w, h):
    """A soft white card behind a group of tiles."""
    return placed({"kind": "shape", "x": x, "y": y, "draw": [
        ["fill", "#FFFFFF", 0.55], ["line", 3, "#C8E6C9", 1], ["rrect", 0, 0, w, h, 40],
    ]}, frames)


def inti_doc():
    f = INTI
    objs = [
        use("bgNature", f),
        title(f, "Materi Inti", y=40, size=52),
        text(f, "Pilih kegiatan belajarmu hari ini", 60, 120, STAGE_W - 120, 44,
             style="subtitle"),
        hint_card(f, 170, 196, STAGE_W - 340, 330),
    ]
    objs += tiles(f, [
        ("btn_materi", "Materi", "tile"),
        ("btn_contoh", "Contoh Cerita", "tile"),
        ("btn_kuis", "Kuis Evaluasi", "tile"),
        ("btn_lkpd", "LKPD Kelompok", "tile"),
    ], 215, 226, 440, 150, 2, 410)
    objs.append(button(f, "btn_menu_inti", "⌂  Menu Utama", STAGE_W // 2 - 120, 600,
                       style="menu", w=240))
    return objs


def menu_materi_doc():
    f = MENU_MATERI
    objs = [
        use("bgNature", f),
        title(f, "Menu Materi", y=40, size=52),
        text(f, "Ketuk satu topik untuk mulai belajar", 60, 120, STAGE_W - 120, 44,
             style="subtitle"),
        hint_card(f, 130, 196, STAGE_W - 260, 330),
    ]
    objs += tiles(f, [
        ("btn_pengertian", "Pengertian Teks Cerita", "tile"),
        ("btn_struktur", "Struktur Teks Cerita", "tile"),
        ("btn_unsur", "Unsur Intrinsik", "tile"),
        ("btn_kaidah", "Kaidah Kebahasaan", "tile"),
    ], 170, 226, 480, 150, 2, 460)
    objs.append(button(f, "btn_kembali_inti", "◀  Kembali", 48, 630, style="back", w=180))
    objs.append(button(f, "btn_keluar_inti", "Keluar  ✕", STAGE_W - 48 - 180, 630,
                       style="danger", w=180))
    return objs


def main():
    write("root/20_core.json", root_doc(inti_doc() + menu_materi_doc()))


if __name__ == "__main__":
    main()
