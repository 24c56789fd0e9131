"""The materials pages (frames 1067 to 1613) and the library clips of their effects.

Writes assets/root/21_materials.json and assets/library/materials.json.
"""

from editor import (STAGE_W, back, menu, next_, panel, placed, root_doc, text, title, use,
                    write)

LAST = 1613  # the last frame of the section

# The sentence that the typewriter of "pengertian1" types into `txt_running`: one sentence
# of 81 UTF-16 units ending in a full stop.
TYPEWRITER_SENTENCE = ("Teks cerita adalah teks yang menceritakan rangkaian peristiwa "
                       "yang dialami tokoh.")

DONE = "Selesai  ✓"
MENU = "Menu Materi"

BODY_X, BODY_Y, BODY_W, BODY_H = 130, 192, STAGE_W - 260, 390

# Each page: frame, label (None for a frame known by its number), the chip over the card,
# the title, the text, and its three buttons (next, back, materials menu) as
# (instance name, caption); a caption of None takes the usual one.
PAGES = [
    (1067, "materi", "Pengertian 1/3", "Apa Itu Teks Cerita?",
     "Pernahkah kamu mendengar kisah seekor penyu yang tersangkut sampah plastik di laut? "
     "Atau kisah anak-anak yang bergotong royong membersihkan sungai di kampungnya?\n\n"
     "Kisah-kisah seperti itu termasuk teks cerita. Pada bagian ini kita akan belajar "
     "pengertian, fungsi, jenis, struktur, unsur intrinsik, dan kaidah kebahasaan teks "
     "cerita. Ayo, kita mulai!",
     ("btn_lanjut_materi", None), ("btn_kembali_materi", None),
     ("btn_materi_pengertian", None)),
    (1074, "pengertian1", "Pengertian 2/3", "Pengertian Teks Cerita", None,
     ("btn_lanjut_materi1", None), ("btn_kembali_materi1", None),
     ("btn_materi_pengertian1", None)),
    (1081, "pengertian2", "Pengertian 3/3", "Ciri-Ciri Teks Cerita",
     "• Ada tokoh yang mengalami peristiwa.\n"
     "• Peristiwanya biasanya disusun runtut menurut urutan waktu.\n"
     "• Ada masalah yang dihadapi tokoh dan ada penyelesaiannya.\n"
     "• Ada latar tempat, waktu, dan suasana.\n"
     "• Ada pesan atau amanat untuk pembaca, misalnya ajakan menjaga kebersihan "
     "lingkungan.",
     ("btn_lanjut_materi2", None), ("btn_kembali_materi2", None),
     ("btn_materi_pengertian2", None)),
    (1090, "fungsi", "Fungsi 1/2", "Fungsi Teks Cerita",
     "Teks cerita tidak hanya untuk mengisi waktu luang. Teks cerita mempunyai beberapa "
     "fungsi, yaitu:\n\n"
     "• Menghibur pembaca dengan kisah yang menarik.\n"
     "• Mendidik karena memberi contoh sikap yang baik dan yang buruk.\n"
     "• Menyampaikan pesan moral, misalnya agar kita tidak membuang sampah sembarangan.",
     ("btn_lanjut_fungsi", None), ("btn_kembali_fungsi", None), ("btn_materi_fungsi", None)),
    (1099, "fungsi3", "Fungsi 2/2", "Fungsi Teks Cerita (Lanjutan)",
     "• Menambah wawasan, misalnya tentang hewan langka dan tempat hidupnya.\n"
     "• Melatih daya khayal (imajinasi) dan kepekaan perasaan.\n"
     "• Mengajak pembaca berbuat baik, misalnya menanam pohon, menghemat air, dan "
     "merawat lingkungan sekitar.\n\n"
     "Jadi, dengan membaca cerita kita dapat belajar sambil bersenang-senang.",
     ("btn_lanjut_fungsi3", None), ("btn_kembali_fungsi3", None),
     ("btn_materi_fungsi3", None)),
    (1106, "jenis", "Jenis 1/5", "Jenis-Jenis Teks Cerita",
     "Berdasarkan isinya, teks cerita dibagi menjadi dua kelompok.\n\n"
     "• Cerita fiksi: cerita rekaan atau khayalan pengarang, misalnya fabel, legenda, "
     "mite, dan cerita pendek (cerpen).\n"
     "• Cerita nonfiksi: cerita yang berdasarkan kejadian nyata, misalnya biografi dan "
     "kisah pengalaman.\n\n"
     "Mari kita kenali satu per satu.",
     ("btn_lanjut_jenis", None), ("btn_kembali_jenis", None), ("btn_materi_jenis", None)),
    (1113, "jenis2", "Jenis 2/5", "Fabel",
     "Fabel adalah cerita yang tokoh-tokohnya binatang. Binatang dalam fabel dapat "
     "berbicara, berpikir, dan bertingkah laku seperti manusia.\n\n"
     "Contohnya “Kancil dan Buaya”. Ada juga fabel tentang lingkungan, misalnya kisah "
     "burung-burung yang kehilangan sarang karena hutan ditebang, lalu mengajak semua "
     "penghuni hutan menanam pohon kembali.",
     ("btn_lanjut_jenis2", None), ("btn_kembali_jenis2", None), ("btn_materi_jenis2", None)),
    (1120, "jenis3", "Jenis 3/5", "Legenda dan Mite",
     "Legenda adalah cerita rakyat tentang asal-usul suatu tempat, benda, atau nama "
     "daerah. Contohnya “Legenda Danau Toba” dan “Asal-Usul Gunung Tangkuban "
     "Perahu”.\n\n"
     "Mite adalah cerita rakyat tentang dewa, makhluk gaib, atau kejadian alam. Contohnya "
     "kisah Dewi Sri, dewi padi yang dipercaya menjaga kesuburan sawah.",
     ("btn_lanjut_jenis3", None), ("btn_kembali_jenis3", None), ("btn_materi_jenis3", None)),
    (1123, "jenis31", "Jenis 4/5", "Cerita Pendek (Cerpen)",
     "Cerpen adalah cerita fiksi yang singkat. Cerpen dapat dibaca sekali duduk, tokohnya "
     "sedikit, dan biasanya hanya menceritakan satu peristiwa utama.\n\n"
     "Contohnya, cerpen “Mangga di Halaman Sekolah” mengisahkan Dimas yang tetap "
     "merawat bibit mangga di halaman sekolah yang gersang walaupun terus diejek Bowo, "
     "teman sekelasnya.",
     ("btn_lanjut_jenis31", None), ("btn_kembali_jenis31", None),
     ("btn_materi_jenis31", None)),
    (1126, "jenis4", "Jenis 5/5", "Cerita Nonfiksi",
     "Cerita nonfiksi ditulis berdasarkan kejadian yang benar-benar terjadi.\n\n"
     "• Biografi: kisah hidup seorang tokoh yang ditulis oleh orang lain, misalnya "
     "tokoh pelestari hutan.\n"
     "• Autobiografi: kisah hidup yang ditulis oleh tokohnya sendiri.\n"
     "• Cerita pengalaman: kisah nyata penulis, misalnya pengalaman ikut kerja bakti "
     "membersihkan selokan kampung.",
     ("btn_lanjut_jenis4", DONE), ("btn_kembali_jenis4", None), ("btn_materi_jenis4", None)),
    (1134, "struktur", "Struktur 1/6", "Struktur Teks Cerita",
     "Bagian-bagian teks cerita tersusun dengan urutan tertentu. Urutan ini disebut "
     "struktur teks cerita.\n\n"
     "1. Orientasi: pengenalan tokoh, tempat, dan waktu.\n"
     "2. Komplikasi: munculnya masalah hingga mencapai puncak.\n"
     "3. Resolusi: penyelesaian masalah.\n"
     "4. Koda: penutup yang menceritakan perubahan pada tokoh (boleh ada, boleh tidak).",
     ("btn_lanjut_struktur", None), ("btn_kembali_struktur", None),
     ("btn_materi_struktur", None)),
    (1140, "struktur2", "Struktur 2/6", "Orientasi",
     "Orientasi adalah bagian awal cerita. Di bagian ini pengarang memperkenalkan tokoh, "
     "tempat, waktu, dan suasana cerita.\n\n"
     "Contoh:\n"
     "“Di sebuah desa di kaki bukit, tinggallah seorang anak bernama Raka. Setiap pagi "
     "ia berjalan ke sekolah melewati hutan yang hijau dan sejuk.”",
     ("btn_lanjut_struktur2", None), ("btn_kembali_struktur2", None),
     ("btn_materi_struktur2", None)),
    (1146, "struktur3", "Struktur 3/6", "Komplikasi",
     "Komplikasi adalah bagian ketika masalah mulai muncul. Masalah itu makin rumit "
     "hingga mencapai puncaknya (klimaks).\n\n"
     "Contoh:\n"
     "“Suatu hari, banyak pohon di bukit ditebang. Ketika hujan deras turun, air meluap "
     "dan banjir merendam rumah-rumah warga, juga sekolah Raka.”",
     ("btn_lanjut_struktur3", None), ("btn_kembali_struktur3", None),
     ("btn_materi_struktur3", None)),
    (1152, "struktur4", "Struktur 4/6", "Resolusi",
     "Resolusi adalah bagian ketika masalah diselesaikan. Tokoh menemukan jalan keluar "
     "dari masalah yang dihadapinya.\n\n"
     "Contoh:\n"
     "“Raka mengajak teman-teman dan warga desa menanam ribuan bibit pohon di bukit. "
     "Lama-kelamaan bukit itu kembali hijau dan banjir tidak datang lagi.”",
     ("btn_lanjut_struktur4", None), ("btn_kembali_struktur4", None),
     ("btn_materi_struktur4", None)),
    (1158, "struktur5", "Struktur 5/6", "Koda",
     "Koda adalah bagian penutup cerita. Koda menceritakan perubahan pada tokoh atau "
     "keadaan setelah masalah selesai. Bagian ini boleh ada, boleh juga tidak.\n\n"
     "Contoh:\n"
     "“Sejak saat itu, Raka dan warga desa selalu menanam bibit baru di bukit setiap "
     "musim hujan. Desa mereka pun tidak pernah kebanjiran lagi.”",
     ("btn_lanjut_struktur5", None), ("btn_kembali_struktur5", None),
     ("btn_materi_struktur5", None)),
    (1164, "struktur6", "Struktur 6/6", "Mari Mengingat Struktur Cerita",
     "Ingat kembali cerita Raka dan bukit di desanya:\n\n"
     "• Orientasi: Raka tinggal di desa dekat hutan yang hijau.\n"
     "• Komplikasi: pohon-pohon ditebang, lalu banjir melanda desa.\n"
     "• Resolusi: Raka dan warga menanam kembali pohon di bukit.\n"
     "• Koda: warga terus menanam pohon dan desa tidak kebanjiran lagi.\n\n"
     "Berikutnya, kita akan belajar unsur intrinsik teks cerita.",
     ("btn_lanjut_struktur6", DONE), ("btn_kembali_struktur6", None),
     ("btn_materi_struktur6", None)),
    (1501, "unsur_intrinsik", "Unsur Intrinsik 1/10", "Unsur Intrinsik Teks Cerita",
     "Unsur intrinsik adalah unsur-unsur yang membangun cerita dari dalam cerita itu "
     "sendiri. Unsur intrinsik teks cerita ada tujuh, yaitu tema, alur, latar, tokoh dan "
     "penokohan, sudut pandang, gaya bahasa, serta amanat.\n\n"
     "Tanpa unsur-unsur ini, cerita tidak akan utuh, seperti pohon yang tidak lengkap "
     "tanpa akar, batang, dan daunnya.",
     ("btn_lanjut_unsur", None), ("btn_kembali_unsur", None), ("btn_materi_unsur", None)),
    (1507, "unsur_intrinsik2", "Unsur Intrinsik 2/10", "Tema",
     "Tema adalah gagasan pokok atau ide utama yang mendasari cerita. Tema menjawab "
     "pertanyaan: cerita ini tentang apa?\n\n"
     "Contohnya, cerita tentang Raka yang mengajak warga menanam pohon mengangkat tema "
     "pelestarian lingkungan. Tema lain yang sering dipakai misalnya persahabatan, "
     "kejujuran, dan kerja sama.",
     ("btn_lanjut_unsur2", None), ("btn_kembali_unsur2", None), ("btn_materi_unsur2", None)),
    (1513, "unsur_intrinsik3", "Unsur Intrinsik 3/10", "Alur",
     "Alur adalah rangkaian peristiwa yang membentuk cerita dari awal sampai akhir.\n\n"
     "• Alur maju: peristiwa diceritakan urut dari awal sampai akhir.\n"
     "• Alur mundur: cerita dimulai dari akhir, lalu kembali ke masa lalu.\n"
     "• Alur campuran: gabungan alur maju dan alur mundur.",
     ("btn_lanjut_unsur3", None), ("btn_kembali_unsur3", None), ("btn_materi_unsur3", None)),
    (1520, "unsur_intrinsik4", "Unsur Intrinsik 4/10", "Latar",
     "Latar adalah keterangan tentang tempat, waktu, dan suasana terjadinya peristiwa "
     "dalam cerita.\n\n"
     "• Latar tempat: di tepi sungai, di hutan, di kebun sekolah.\n"
     "• Latar waktu: pagi hari, musim hujan, hari Minggu.\n"
     "• Latar suasana: sedih, gembira, tegang, tenang.",
     ("btn_lanjut_unsur4", None), ("btn_kembali_unsur4", None), ("btn_materi_unsur4", None)),
    (1527, "unsur_intrinsik5", "Unsur Intrinsik 5/10", "Tokoh",
     "Tokoh adalah pelaku yang mengalami peristiwa dalam cerita. Tokoh dapat berupa "
     "manusia, hewan, atau benda yang dianggap hidup.\n\n"
     "• Protagonis: tokoh utama yang berwatak baik.\n"
     "• Antagonis: tokoh yang menjadi lawan tokoh utama.\n"
     "• Tritagonis: tokoh penengah atau penolong.",
     ("btn_lanjut_unsur5", None), ("btn_kembali_unsur5", None), ("btn_materi_unsur5", None)),
    (1534, "unsur_intrinsik6", "Unsur Intrinsik 6/10", "Penokohan",
     "Penokohan adalah cara pengarang menggambarkan watak atau sifat tokoh.\n\n"
     "• Secara langsung: pengarang menyebutkan sifatnya. Contoh: “Lina anak yang rajin "
     "dan peduli.”\n"
     "• Secara tidak langsung: sifat tokoh tampak dari ucapan atau perbuatannya. "
     "Contoh: “Lina memungut sampah di halaman, lalu membuangnya ke tempat sampah.”",
     ("btn_lanjut_unsur6", None), ("btn_kembali_unsur6", None), ("btn_materi_unsur6", None)),
    (1542, "unsur_intrinsik7", "Unsur Intrinsik 7/10", "Sudut Pandang",
     "Sudut pandang adalah cara pengarang menempatkan dirinya dalam cerita.\n\n"
     "• Orang pertama: pengarang menjadi tokoh dan memakai kata “aku” atau “saya”. "
     "Contoh: “Aku menyiram tanaman di kebun sekolah.”\n"
     "• Orang ketiga: pengarang berada di luar cerita dan memakai kata “dia”, “ia”, "
     "atau nama tokoh. Contoh: “Ia menyiram tanaman di kebun sekolah.”",
     ("btn_lanjut_unsur7", None), ("btn_kembali_unsur7", None), ("btn_materi_unsur7", None)),
    (1550, "unsur_intrinsik8", "Unsur Intrinsik 8/10", "Gaya Bahasa",
     "Gaya bahasa adalah cara pengarang memilih dan menyusun kata agar cerita terasa "
     "indah dan hidup. Salah satunya adalah majas.\n\n"
     "• Personifikasi: benda atau makhluk bukan manusia digambarkan dapat berbuat seperti "
     "manusia. Contoh: “Pohon-pohon menari ditiup angin.”\n"
     "• Hiperbola: ungkapan yang berlebihan. Contoh: “Tumpukan sampah itu setinggi "
     "gunung.”",
     ("btn_lanjut_unsur8", None), ("btn_kembali_unsur8", None), ("btn_materi_unsur8", None)),
    (1557, "unsur_intrinsik9", "Unsur Intrinsik 9/10", "Amanat",
     "Amanat adalah pesan atau pelajaran yang ingin disampaikan pengarang kepada pembaca "
     "melalui ceritanya.\n\n"
     "Amanat dapat ditulis langsung di akhir cerita atau disampaikan lewat sikap dan "
     "perbuatan tokoh.\n\n"
     "Contoh amanat: “Jagalah kebersihan lingkungan dan jangan membuang sampah ke "
     "sungai.”",
     ("btn_lanjut_unsur9", None), ("btn_kembali_unsur9", None), ("btn_materi_unsur9", None)),
    (1565, "unsur_intrinsik10", "Unsur Intrinsik 10/10", "Mari Menemukan Unsur Intrinsik",
     "“Pagi itu, Sinta melihat keran di sekolahnya terus menetes. Ia segera menutupnya, "
     "lalu menempelkan ajakan hemat air di dekat setiap keran.”\n\n"
     "• Tema: hemat air\n"
     "• Tokoh dan penokohan: Sinta, anak yang peduli\n"
     "• Alur: maju\n"
     "• Latar: sekolah, pagi hari\n"
     "• Sudut pandang: orang ketiga\n"
     "• Amanat: gunakanlah air secukupnya",
     ("btn_lanjut_unsur10", None), ("btn_kembali_unsur10", None),
     ("btn_materi_unsur10", None)),
    (1574, "kaidah", "Kaidah Kebahasaan 1/5", "Kaidah Kebahasaan Teks Cerita",
     "Kaidah kebahasaan adalah ciri-ciri bahasa yang dipakai dalam teks cerita. Teks "
     "cerita biasanya menggunakan:\n\n"
     "• kata kerja yang menunjukkan tindakan,\n"
     "• konjungsi penanda urutan waktu,\n"
     "• kalimat langsung (dialog) antartokoh,\n"
     "• kata sifat serta keterangan waktu dan tempat.",
     ("btn_lanjut_kaidah", None), ("btn_kembali_kaidah", None), ("btn_materi_kaidah", None)),
    (1582, "kaidah2", "Kaidah Kebahasaan 2/5", "Kata Kerja Tindakan",
     "Teks cerita banyak memakai kata kerja yang menunjukkan tindakan tokoh. Kata kerja "
     "ini membuat cerita terasa hidup.\n\n"
     "Contoh kata kerja tindakan: menanam, menyiram, memungut, membersihkan, berlari.\n\n"
     "Contoh kalimat: “Dimas menanam bibit mangga, lalu menyiramnya setiap sore.”",
     ("btn_lanjut_kaidah2", None), ("btn_kembali_kaidah2", None),
     ("btn_materi_kaidah2", None)),
    (1592, "kaidah3", "Kaidah Kebahasaan 3/5", "Konjungsi Urutan Waktu",
     "Peristiwa dalam teks cerita biasanya disusun menurut urutan waktu. Karena itu, teks "
     "cerita memakai konjungsi urutan waktu, yaitu kata yang menghubungkan satu peristiwa "
     "dengan peristiwa berikutnya, seperti mula-mula, lalu, kemudian, setelah itu, dan "
     "akhirnya.\n\n"
     "Contoh: “Mula-mula, mereka mengumpulkan sampah. Kemudian, sampah itu dipilah. "
     "Akhirnya, sampah daun diolah menjadi pupuk.”",
     ("btn_lanjut_kaidah3", None), ("btn_kembali_kaidah3", None),
     ("btn_materi_kaidah3", None)),
    (1598, "kaidah4", "Kaidah Kebahasaan 4/5", "Kalimat Langsung",
     "Teks cerita sering memuat kalimat langsung, yaitu kalimat yang menirukan ucapan "
     "tokoh. Kalimat langsung ditulis di antara tanda petik (“…”).\n\n"
     "Contoh:\n"
     "“Ayo, kita tanam pohon di halaman sekolah!” ajak Bu Guru.\n"
     "“Baik, Bu. Saya akan membawa bibitnya besok,” jawab Putri.",
     ("btn_lanjut_kaidah4", None), ("btn_kembali_kaidah4", None),
     ("btn_materi_kaidah4", None)),
    (1607, None, "Kaidah Kebahasaan 5/5", "Kata Sifat dan Keterangan",
     "Agar pembaca dapat membayangkan isi cerita, pengarang memakai kata sifat dan kata "
     "keterangan.\n\n"
     "• Kata sifat: hijau, sejuk, kotor, jernih.\n"
     "• Keterangan waktu: pada pagi hari, kemarin, suatu hari.\n"
     "• Keterangan tempat: di hutan, di tepi pantai, di kebun sekolah.\n\n"
     "Contoh: “Suatu pagi, udara di kebun sekolah terasa sejuk.”",
     ("btn_lanjut_kaidah5", DONE), ("btn_kembali_kaidah5", None),
     ("btn_materi_kaidah5", None)),
]

# "struktur6" stays on the screen while the playhead runs on to frame 1460; a short
# transition leads from there into "unsur_intrinsik".
STRUKTUR6_LAST = 1460
TRANSITION = (1461, 1500)


def chip(frames, caption):
    """The small label over the reading card: the chain and the page's place in it."""
    w = 34 + 11 * len(caption)
    return [
        placed({"kind": "shape", "x": 110, "y": 138, "draw": [
            ["fill", "#E8F5E9"], ["line", 2, "#81C784"], ["rrect", 0, 0, w, 38, 38]]},
            frames),
        text(frames, caption, 110, 144, w, 30, style="caption", size=18, colour="#2E7D32",
             bold=True),
    ]


def buttons(frames, nxt, bck, mnu):
    out = []
    for make, (name, caption) in ((back, bck), (menu, mnu), (next_, nxt)):
        if make is menu:
            out.append(make(frames, name, caption or MENU))
        elif caption:
            out.append(make(frames, name, caption))
        else:
            out.append(make(frames, name))
    return out


def body(frames, content, y=BODY_Y, h=BODY_H, size=25):
    return text(frames, content, BODY_X, y, BODY_W, h, style="body", size=size,
                multiline=True, wrap=True, leading=7)


def typewriter_page(frames):
    """The definition card of "pengertian1": the typewriter's field, empty in the editor,
    and the text under it."""
    return [
        placed({"kind": "shape", "x": 118, "y": 194, "draw": [
            ["fill", "#F1F8E9"], ["line", 3, "#AED581"], ["rrect", 0, 0, BODY_W + 24, 112, 28]]},
            frames),
        text(frames, "", BODY_X, 206, BODY_W, 96, style="body", name="txt_running", size=30,
             bold=True, colour="#2E7D32", multiline=True, wrap=True, leading=6),
        body(frames, "Peristiwa dalam teks cerita biasanya disusun runtut dari awal sampai "
             "akhir. Tokohnya bisa manusia, hewan, atau tumbuhan.\n\n"
             "Contohnya, kisah Sari yang merawat anak burung yang jatuh dari sarangnya "
             "hingga burung itu dapat terbang lagi.", y=330, h=250),
    ]


def transition(frames):
    a, b = frames
    return [
        use("bgNature", frames),
        placed({"kind": "text", "style": "title", "text": "Ayo, lanjut ke Unsur Intrinsik!",
                "x": 60, "y": 270, "w": STAGE_W - 120, "h": 84, "size": 56}, frames,
               motion=[{"f": a, "y": 300, "alpha": 0}, {"f": a + 12, "y": 270, "alpha": 1},
                       {"f": b, "y": 270, "alpha": 1}]),
        placed({"kind": "text", "style": "subtitle",
                "text": "Unsur-unsur yang membangun cerita dari dalam",
                "x": 60, "y": 370, "w": STAGE_W - 120, "h": 50}, frames,
               motion=[{"f": a + 6, "alpha": 0}, {"f": a + 18, "alpha": 1},
                       {"f": b, "alpha": 1}]),
    ]


def root_objects():
    objs = []
    starts = [p[0] for p in PAGES]
    for i, (frame, _label, chip_caption, heading, content, nxt, bck, mnu) in enumerate(PAGES):
        if frame == 1164:
            last = STRUKTUR6_LAST
        elif i + 1 < len(starts):
            last = starts[i + 1] - 1
        else:
            last = LAST
        frames = (frame, last)
        objs += [use("bgNature", frames), panel(frames), title(frames, heading)]
        objs += chip(frames, chip_caption)
        if content is None:
            objs += typewriter_page(frames)
        else:
            objs.append(body(frames, content))
        objs += buttons(frames, nxt, bck, mnu)
        if frame == 1164:
            objs += transition(TRANSITION)
    return objs


# The particles are drawn with fills only: a stroked outline costs the renderer several
# times as much, and 25 of them are on the screen at once.
def speech_bubble():
    """`mc_pernah`: a small light-blue speech bubble asking "Pernahkah?"."""
    return {"kind": "clip", "frames": 1, "objects": [
        {"kind": "shape", "from": 1, "to": 1, "draw": [
            ["fill", "#B3E5FC"], ["rrect", -62, -22, 124, 44, 30],
            ["poly", -26, 16, -8, 16, -32, 34],
            ["fill", "#FFEB3B"], ["circle", 52, -18, 7]]},
        {"kind": "text", "from": 1, "to": 1, "text": "Pernahkah?", "x": -60, "y": -13,
         "w": 120, "h": 26, "size": 17, "bold": True, "colour": "#01579B",
         "align": "center"},
    ]}


def star():
    """`mc_ayoo`: a small amber star calling "Ayo!"."""
    import math
    points = []
    for k in range(10):
        radius = 27 if k % 2 == 0 else 13
        a = -math.pi / 2 + k * math.pi / 5
        points += [round(radius * math.cos(a), 1), round(radius * math.sin(a), 1)]
    return {"kind": "clip", "frames": 1, "objects": [
        {"kind": "shape", "from": 1, "to": 1, "draw": [["fill", "#FFC107"], ["poly"] + points]},
        {"kind": "text", "from": 1, "to": 1, "text": "Ayo!", "x": -20, "y": -3, "w": 40,
         "h": 16, "size": 10, "bold": True, "colour": "#BF360C", "align": "center"},
    ]}


def library_doc():
    assert len(TYPEWRITER_SENTENCE.encode("utf-16-le")) // 2 == 81
    assert TYPEWRITER_SENTENCE.endswith(".")
    return {"symbols": {
        "mc_pernah": speech_bubble(),
        "mc_ayoo": star(),
        # The sentence of the typewriter on "pengertian1".
        "teksTypewriter": {"kind": "text", "text": TYPEWRITER_SENTENCE},
    }}


def main():
    write("root/21_materials.json", root_doc(root_objects()))
    write("library/materials.json", library_doc())


if __name__ == "__main__":
    main()
