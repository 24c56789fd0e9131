"""The root timeline's labels and the main menu."""

from editor import STAGE_W, placed, root_doc, text, tiles, title, use, write

LAST_FRAME = 6680

# Every label of the root timeline and the frame it names. "pengertian" names the first
# meaning page too, and "kuis1" the first evaluation quiz intro.
LABELS = {
    "menu": 445, "pendahuluan": 452, "pembukaan": 463, "motivasi": 987, "tujuan": 994,
    "tujuan2": 1000, "tujuan3": 1006, "tujuan4": 1014, "tujuan5": 1022, "tujuan6": 1024,
    "pengantar_quiz": 1030, "quiz_diagnostik": 1041, "rekap_nilai1": 1050,
    "quiz_ending": 1051, "inti": 1060, "menu_materi": 1064, "materi": 1067,
    "pengertian": 1067, "pengertian1": 1074, "pengertian2": 1081, "fungsi": 1090,
    "fungsi3": 1099, "jenis": 1106, "jenis2": 1113, "jenis3": 1120, "jenis31": 1123,
    "jenis4": 1126, "struktur": 1134, "struktur2": 1140, "struktur3": 1146,
    "struktur4": 1152, "struktur5": 1158, "struktur6": 1164, "unsur_intrinsik": 1501,
    "unsur_intrinsik2": 1507, "unsur_intrinsik3": 1513, "unsur_intrinsik4": 1520,
    "unsur_intrinsik5": 1527, "unsur_intrinsik6": 1534, "unsur_intrinsik7": 1542,
    "unsur_intrinsik8": 1550, "unsur_intrinsik9": 1557, "unsur_intrinsik10": 1565,
    "kaidah": 1574, "kaidah2": 1582, "kaidah3": 1592, "kaidah4": 1598, "contoh": 1614,
    "contoh2": 1623, "contoh3": 2050, "contoh5": 3143, "contoh6": 3148, "kuis": 3154,
    "kuis1": 3154, "kuis2": 3491, "kuis4": 3734, "kuis41": 3736, "kuis42": 3738,
    "rekap_nilai": 3739, "kuis5": 3740, "lkpd": 3749, "lkpd2": 3754, "lkpd3": 3758,
    "menu_penutup": 3762, "penutup": 3763, "penutup2": 4299, "penutup3": 4601,
    "penutup4": 5152, "penutup5": 5316, "penutup6": 5543, "penutup7": 5873,
    "penutup8": 6268, "profil": 6652, "profil2": 6658, "profil22": 6659, "profil3": 6662,
    "profil32": 6663, "profil4": 6665, "profil42": 6666, "profil5": 6667, "profil52": 6668,
    "profil6": 6669, "profil62": 6670, "rujukan": 6674,
}

MENU = 445


def labels_doc():
    # The learning-media kit stands on the root from the first frame to the last.
    kit = placed({"kind": "kit"}, (1, LAST_FRAME), name="mediaKit")
    return root_doc([kit], LABELS)


def menu_doc():
    f = MENU
    objs = [
        use("bgNature", f),
        title(f, "Teks Cerita", y=40, size=56),
        text(f, "Belajar bercerita sambil menjaga lingkungan", 60, 126, STAGE_W - 120, 44,
             style="subtitle"),
    ]
    objs += tiles(f, [
        ("btn_pendahuluan", "Pendahuluan", "tile"),
        ("btn_inti", "Materi Inti", "tile"),
        ("btn_penutup", "Penutup", "tile"),
        ("btn_profil", "Profil", "tile"),
        ("btn_rujukan", "Rujukan", "tile"),
        ("btn_keluar", "Keluar", "tileExit"),
    ], 95, 250, 370, 150, 3)
    return root_doc(objs)


def main():
    write("root/00_labels.json", labels_doc())
    write("root/02_menu.json", menu_doc())


if __name__ == "__main__":
    main()
