"""The profile section (hub "profil" and ten pages, frames 6652 to 6673) and the
references page "rujukan" (6674 to 6680).

The profiles describe the roles behind the lesson, not named people. The hub's third,
fourth and fifth entries share their instance names with the next buttons of "profil3",
"profil4" and "profil5"; each is a placement of its own frames, so they are separate
buttons.
"""

from editor import (STAGE_W, TITLE_COLOUR, back, button, menu, next_, panel, placed, root_doc,
                    text, title, use, write)

HUB = (6652, 6657)
REFERENCES = (6674, 6680)

# Each role: its entry on the hub, its colour, and its two pages
# (label, frames, back button, next button, heading, text).
ROLES = [
    ("btn_lanjut_profil1", "Pengembang Media", "#66BB6A", [
        ("profil2", 6658, "btn_kembali_profil2", "btn_lanjut_profil22", "Pengembang Media",
         "Pengembang media adalah mahasiswa Pendidikan Bahasa dan Sastra Indonesia yang "
         "merancang media belajar Teks Cerita ini.\n\n"
         "Ia menyusun materi, menulis naskah narasi, menggambar tampilan, dan memprogram "
         "aplikasi agar belajar teks cerita terasa menyenangkan."),
        ("profil22", (6659, 6661), "btn_kembali_profil22_2", "btn_lanjut_profil22_2",
         "Pengembang Media: Proses Pembuatan",
         "Media ini dibuat melalui beberapa tahap: menganalisis kebutuhan siswa, merancang "
         "alur belajar, membuat gambar dan suara, memprogram aplikasi, lalu mengujinya di "
         "kelas.\n\n"
         "Setiap masukan dari guru dan siswa dipakai untuk memperbaiki media ini."),
    ]),
    ("btn_lanjut_profil2", "Dosen Pembimbing", "#42A5F5", [
        ("profil3", 6662, "btn_kembali_profil3", "btn_lanjut_profil3", "Dosen Pembimbing",
         "Dosen pembimbing adalah pengajar di program studi Pendidikan Bahasa dan Sastra "
         "Indonesia yang mendampingi pengembang sejak rancangan awal hingga media "
         "selesai."),
        ("profil32", (6663, 6664), "btn_kembali_profil32", "btn_lanjut_profil32",
         "Dosen Pembimbing: Perannya",
         "Dosen pembimbing memberi arahan tentang teori teks cerita, meninjau kesesuaian "
         "materi dengan kurikulum, dan memeriksa kelayakan media sebelum diuji coba di "
         "sekolah."),
    ]),
    ("btn_lanjut_profil3", "Guru Bahasa Indonesia", "#FFA726", [
        ("profil4", 6665, "btn_kembali_profil4", "btn_lanjut_profil4", "Guru Bahasa Indonesia",
         "Guru Bahasa Indonesia di sekolah mitra membantu menyesuaikan materi, contoh "
         "cerita, dan soal dengan kemampuan serta kebutuhan siswa di kelas."),
        ("profil42", 6666, "btn_kembali_profil42", "btn_lanjut_profil42",
         "Guru Bahasa Indonesia: Perannya",
         "Guru mendampingi uji coba media di kelas, mengamati siswa ketika belajar, dan "
         "memberi saran agar bahasa, petunjuk, dan tampilan media mudah dipahami."),
    ]),
    ("btn_lanjut_profil4", "Sekolah Mitra", "#AB47BC", [
        ("profil5", 6667, "btn_kembali_profil5", "btn_lanjut_profil5", "Sekolah Mitra",
         "Sekolah mitra adalah sekolah tempat media ini diuji coba. Para siswa mencoba "
         "setiap bagian media, mengerjakan kuis, dan menulis cerita bersama kelompoknya."),
        ("profil52", 6668, "btn_kembali_profil52", "btn_lanjut_profil52",
         "Sekolah Mitra: Sekolah Peduli Lingkungan",
         "Sekolah mitra membiasakan siswanya peduli lingkungan, misalnya melalui kegiatan "
         "Jumat bersih, bank sampah, dan kebun sekolah.\n\n"
         "Kegiatan itu menjadi sumber ide cerita bagi para siswa."),
    ]),
    ("btn_lanjut_profil5", "Validator Materi", "#EF5350", [
        ("profil6", 6669, "btn_kembali_profil6", "btn_lanjut_profil6", "Validator Materi",
         "Validator materi adalah ahli bahasa Indonesia yang menilai kebenaran dan "
         "kelengkapan isi materi teks cerita dalam media ini."),
        ("profil62", (6670, 6673), "btn_kembali_profil62", "btn_lanjut_profil62",
         "Validator Materi: Yang Dinilai",
         "Validator menilai kesesuaian materi dengan capaian pembelajaran, ketepatan konsep, "
         "kebahasaan, serta kesesuaian contoh cerita dengan tema lingkungan.\n\n"
         "Saran validator menjadi dasar perbaikan media."),
    ]),
]

# What each role does, in a few words, under its text.
KEYWORDS = {
    "Pengembang Media": "Merancang  •  Menulis  •  Menggambar  •  Memprogram",
    "Dosen Pembimbing": "Mengarahkan  •  Meninjau  •  Memeriksa",
    "Guru Bahasa Indonesia": "Mendampingi  •  Mengamati  •  Memberi saran",
    "Sekolah Mitra": "Mencoba  •  Berlatih  •  Berkarya",
    "Validator Materi": "Menilai  •  Mengoreksi  •  Menyarankan",
}

# Each reference: the author and year, the title (set in italics) and the rest, each a
# text of one or more lines ("\n" breaks a line that would not fit the column).
REFERENCES_LIST = [
    ("Abidin, Y. (2012).", "Pembelajaran Bahasa Berbasis Pendidikan Karakter.",
     "Bandung: Refika Aditama."),
    ("Arsyad, A. (2011).", "Media Pembelajaran.", "Jakarta: Rajawali Pers."),
    ("Kementerian Pendidikan dan Kebudayaan. (2017).", "Bahasa Indonesia SMP/MTs Kelas VII",
     "(Edisi Revisi). Jakarta: Kementerian Pendidikan\ndan Kebudayaan."),
    ("Kementerian Pendidikan dan Kebudayaan. (2018).", "Bahasa Indonesia SMP/MTs Kelas IX",
     "(Edisi Revisi). Jakarta: Kementerian Pendidikan\ndan Kebudayaan."),
    ("Keraf, G. (2010).", "Argumentasi dan Narasi.", "Jakarta: Gramedia Pustaka Utama."),
    ("Nurgiyantoro, B. (2005).", "Sastra Anak: Pengantar Pemahaman Dunia Anak.",
     "Yogyakarta: Gadjah Mada University Press."),
    ("Nurgiyantoro, B. (2013).", "Teori Pengkajian Fiksi",
     "(Edisi Revisi). Yogyakarta: Gadjah Mada\nUniversity Press."),
    ("Republik Indonesia. (2009).", "Undang-Undang Nomor 32 Tahun 2009 tentang\n"
     "Perlindungan dan Pengelolaan Lingkungan Hidup.", "Jakarta: Sekretariat Negara."),
    ("Soemarwoto, O. (2004).", "Ekologi, Lingkungan Hidup dan Pembangunan.",
     "Jakarta: Djambatan."),
    ("Tarigan, H. G. (2008).", "Menulis sebagai Suatu Keterampilan Berbahasa.",
     "Bandung: Angkasa."),
]


def avatar(frames, x, y, colour):
    """A person drawn simply: no faces of real people."""
    return placed({"kind": "shape", "x": x, "y": y, "draw": [
        ["fill", colour, 0.25], ["circle", 0, 0, 110],
        ["fill", colour], ["circle", 0, -30, 42],
        ["move", -70, 80], ["curve", -66, 14, 0, 14], ["curve", 66, 14, 70, 80],
        ["curve", 0, 104, -70, 80], ["end"],
    ]}, frames)


def hub_doc():
    f = HUB
    objs = [use("bgNature", f), title(f, "Profil", y=50, size=56),
            text(f, "Mereka yang ada di balik media belajar ini", 60, 140, STAGE_W - 120, 44,
                 style="subtitle")]
    slots = [(95, 220), (465, 220), (835, 220), (280, 370), (650, 370)]
    for (name, caption, _, _), (x, y) in zip(ROLES, slots):
        objs.append(button(f, name, caption, x, y, style="tile", size=23))
    objs.append(back(f, "btn_menu_profil"))
    objs.append(menu(f, "btn_menu_profil1", "Menu Utama"))
    return objs


def pages_doc():
    objs = []
    for _, role, colour, pages in ROLES:
        for i, (label, frames, back_name, next_name, heading, body) in enumerate(pages):
            # The heading's box stops short of the sun in the background's corner.
            objs += [use("bgNature", frames), panel(frames),
                     text(frames, heading, 200, 34, STAGE_W - 400, 54, style="title", size=34,
                          colour=TITLE_COLOUR),
                     avatar(frames, 270, 330, colour),
                     text(frames, role, 110, 470, 320, 40, style="caption", bold=True,
                          size=21),
                     placed({"kind": "shape", "x": 440, "y": 160, "draw": [
                         ["fill", "#C8E6C9"], ["rect", 0, 0, 4, 400]]}, frames),
                     text(frames, body, 470, 160, 690, 300, style="body", size=25,
                          multiline=True, wrap=True, leading=8),
                     placed({"kind": "shape", "x": 470, "y": 480, "draw": [
                         ["fill", colour, 0.15], ["line", 2, colour],
                         ["rrect", 0, 0, 680, 70, 34]]}, frames),
                     text(frames, KEYWORDS[role], 470, 497, 680, 40, style="caption",
                          bold=True, size=20),
                     back(frames, back_name),
                     next_(frames, next_name, "Lanjut  ▶" if i == 0 else "Selesai  ✔")]
    return objs


# The references' type: one line of text every REF_LINE pixels, a gap between entries,
# and the lines after an entry's first indented.
REF_SIZE, REF_LINE, REF_GAP, REF_INDENT, REF_W = 17, 22, 12, 24, 500


def reference(frames, x, y, entry):
    """One reference from (x, y), a text a line: the title in italics, the others in
    normal type. Returns the objects and the y under them."""
    objs = []
    for i, part in enumerate(entry):
        for k, line in enumerate(part.split("\n")):
            indent = 0 if i == 0 and k == 0 else REF_INDENT
            objs.append(text(frames, line, x + indent, y, REF_W - indent, REF_LINE + 4,
                             style="body", size=REF_SIZE, italic=i == 1))
            y += REF_LINE
    return objs, y + REF_GAP


def references_doc():
    f = REFERENCES
    objs = [use("bgNature", f), panel(f, y=110, h=500), title(f, "Rujukan")]
    half = (len(REFERENCES_LIST) + 1) // 2
    for col, entries in enumerate([REFERENCES_LIST[:half], REFERENCES_LIST[half:]]):
        y = 140
        for entry in entries:
            made, y = reference(f, 120 + col * 530, y, entry)
            objs += made
    objs.append(menu(f, "btn_menu_rujukan", "Menu Utama"))
    return objs


def main():
    write("root/40_profile.json", root_doc(hub_doc() + pages_doc() + references_doc()))


if __name__ == "__main__":
    main()
