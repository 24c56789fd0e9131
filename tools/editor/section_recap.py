"""The recap screens and the end screens of the two quiz series: "rekap_nilai1" (frame 1050)
and "quiz_ending" (1051 to 1059) after the diagnostic quiz, "rekap_nilai" (3739) and "kuis5"
(3740 to 3748) after the three evaluation quizzes. section_quiz.py puts them into the quiz
files; the texts that the lesson fills in are named, the rest is the look."""

import math

from editor import (BACK_X, BODY_COLOUR, FIT_SMALLEST, MENU_X, NAV_Y, NEXT_X, STAGE_W, SUBTLE_COLOUR,
                    TITLE_COLOUR, back, button, menu, next_, panel, placed, text, title, use)

REKAP_NILAI1 = 1050
QUIZ_ENDING = (1051, 1059)
REKAP_NILAI = 3739
KUIS5 = (3740, 3748)

CARD_X, CARD_Y, CARD_W, CARD_H = 80, 112, STAGE_W - 160, 490
SEND_W = 260


def star(cx, cy, outer, inner, points=5):
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / points
        pts += [round(cx + r * math.cos(a), 1), round(cy + r * math.sin(a), 1)]
    return ["poly"] + pts


def identity_rows(frames, x, y):
    """The pupil's identity: four labelled rows, the values in the named text fields."""
    objs = [placed({"kind": "shape", "x": x, "y": y, "draw": [
        ["fill", "#F1F8E9"], ["line", 2, "#C5E1A5"], ["rrect", 0, 0, 560, 330, 30],
        ["noline"], ["fill", "#66BB6A"], ["circle", 46, 44, 24],
        ["fill", "#FFFFFF"], ["circle", 46, 36, 9],
        ["move", 32, 58], ["curve", 32, 45, 46, 45], ["curve", 60, 45, 60, 58], ["end"],
    ]}, frames)]
    objs.append(text(frames, "Identitas Siswa", x + 84, y + 24, 400, 40, style="default",
                     size=26, bold=True, colour=TITLE_COLOUR))
    rows = [("NIS", "txtRekapNIS"), ("Nama", "txtRekapNama"), ("Kelas", "txtRekapKelas"),
            ("Sekolah", "txtRekapSekolah")]
    for i, (label, name) in enumerate(rows):
        ry = y + 92 + i * 58
        objs.append(placed({"kind": "shape", "x": x + 24, "y": ry - 6, "draw": [
            ["fill", "#FFFFFF"], ["rrect", 0, 0, 512, 48, 18]]}, frames))
        objs.append(text(frames, label, x + 40, ry + 2, 110, 34, style="default", size=22,
                         bold=True, colour="#33691E"))
        objs.append(text(frames, ":", x + 152, ry + 2, 24, 34, style="default", size=22,
                         bold=True, colour="#33691E"))
        objs.append(text(frames, "-", x + 178, ry + 2, 344, 34, style="default", name=name,
                         size=22, colour=BODY_COLOUR, fit=FIT_SMALLEST))
    return objs


def score_tile(frames, x, y, w, h, label, name, big=False, fill="#FFF8E1", ring="#FFB300",
               value_y=None):
    """A score in a rounded tile: its label above, the named value below."""
    size = 64 if big else 40
    if value_y is None:
        value_y = 58 if big else 46
    return [
        placed({"kind": "shape", "x": x, "y": y, "draw": [
            ["fill", "#000000", 0.10], ["rrect", 3, 6, w, h, 30],
            ["fill", fill], ["line", 3, ring], ["rrect", 0, 0, w, h, 30]]}, frames),
        text(frames, label, x, y + 14, w, 32, style="caption", size=22 if not big else 26,
             bold=True, colour="#EF6C00"),
        text(frames, "0", x, y + value_y, w, size * 1.3, style="caption",
             name=name, size=size, bold=True, colour="#E65100"),
    ]


def recap_screen(frames, heading, hint, scores, send_name):
    objs = [use("bgNature", frames), panel(frames, CARD_X, CARD_Y, CARD_W, CARD_H),
            title(frames, heading, y=28, size=40)]
    objs += identity_rows(frames, 120, 140)
    objs += scores
    objs.append(text(frames, hint, 120, 500, STAGE_W - 240, 70, style="body", size=22,
                     colour=SUBTLE_COLOUR, italic=True, align="center", multiline=True,
                     wrap=True))
    objs.append(button(frames, send_name, "Kirim Nilai  ✉", (STAGE_W - SEND_W) // 2, NAV_Y,
                       style="primary", w=SEND_W))
    return objs


def rekap_nilai1():
    f = REKAP_NILAI1
    scores = score_tile(f, 730, 140, 430, 330, "Nilai Kuis Diagnostik",
                        "txtNilaiKuisDiagnostik", big=True, value_y=100)
    scores.append(placed({"kind": "shape", "x": 945, "y": 400, "draw": [
        ["fill", "#FFCA28"], star(-70, 0, 22, 9), star(0, 0, 26, 11), star(70, 0, 22, 9)]}, f))
    return recap_screen(f, "Rekap Nilai Kuis Diagnostik",
                        "Periksa kembali identitas dan nilaimu, lalu ketuk Kirim Nilai.",
                        scores, "btnKirimNilai")


def rekap_nilai():
    f = REKAP_NILAI
    scores = []
    for i, (label, name) in enumerate([("Kuis 1", "txtNilaiKuis4"), ("Kuis 2", "txtNilaiKuis41"),
                                       ("Kuis 3", "txtNilaiKuis42")]):
        scores += score_tile(f, 720 + i * 150, 140, 136, 130, label, name,
                             fill="#E8F5E9", ring="#66BB6A")
    scores += score_tile(f, 720, 296, 436, 174, "Rata-rata", "txtRata2", big=True, value_y=62)
    return recap_screen(f, "Rekap Nilai Kuis Evaluasi",
                        "Periksa kembali identitas dan nilaimu, lalu ketuk Kirim Nilai.",
                        scores, "btnKirimNilai2")


def trophy(frames, cx, cy):
    """A golden cup with stars and confetti around it."""
    confetti = []
    colours = ["#EF5350", "#42A5F5", "#66BB6A", "#AB47BC", "#FFA726"]
    for k in range(14):
        a = k * 2 * math.pi / 14
        r = 150 + (k % 3) * 14
        confetti += [["fill", colours[k % 5]],
                     ["rrect", round(r * math.cos(a) - 6, 1), round(r * math.sin(a) * 0.8 - 3, 1),
                      12, 6, 3]]
    return placed({"kind": "shape", "x": cx, "y": cy, "draw": confetti + [
        ["fill", "#000000", 0.12], ["ellipse", -80, 104, 160, 26],
        ["fill", "#8D6E63"], ["rrect", -62, 84, 124, 30, 10],
        ["fill", "#FFB300"], ["rect", -14, 40, 28, 48], ["rrect", -40, 72, 80, 18, 8],
        ["line", 12, "#FFB300"], ["noline"],
        ["fill", "#FFC107"], ["move", -66, -70], ["to", 66, -70], ["curve", 66, 40, 0, 48],
        ["curve", -66, 40, -66, -70], ["end"],
        ["fill", "#FFB300"], ["ellipse", -94, -58, 40, 56], ["ellipse", 54, -58, 40, 56],
        ["fill", "#FFFFFF"], ["ellipse", -84, -48, 22, 36], ["ellipse", 62, -48, 22, 36],
        ["fill", "#FFF8E1"], star(0, -18, 34, 14),
        ["fill", "#FFE082"], star(-120, -100, 18, 7), star(118, -110, 22, 9),
        star(140, 40, 14, 6), star(-136, 30, 12, 5),
    ]}, frames)


def end_screen(frames, heading, lines, buttons):
    objs = [use("bgNature", frames), panel(frames, CARD_X, CARD_Y, CARD_W, CARD_H),
            title(frames, heading, y=28, size=40), trophy(frames, 300, 330)]
    objs.append(text(frames, lines[0], 500, 170, 640, 50, style="body", size=32, bold=True,
                     colour=TITLE_COLOUR))
    objs.append(text(frames, lines[1], 500, 236, 640, 300, style="body", size=26,
                     multiline=True, wrap=True, leading=6))
    objs += buttons
    return objs


def quiz_ending():
    f = QUIZ_ENDING
    return end_screen(f, "Kuis Diagnostik Selesai!", [
        "Hebat, kamu luar biasa!",
        "Nilaimu sudah terkirim. Terima kasih sudah mengerjakan kuis diagnostik "
        "dengan sungguh-sungguh.\n\nSekarang, ayo kita jelajahi materi teks cerita "
        "tentang lingkungan kita!"], [
        menu(f, "btn_menu_quiz", "Menu"),
        next_(f, "btn_lanjut_quiz"),
    ])


def kuis5():
    f = KUIS5
    return end_screen(f, "Kuis Evaluasi Selesai!", [
        "Selamat, kerja bagus!",
        "Nilai ketiga kuismu sudah terkirim ke guru. Kamu sudah berusaha dengan baik.\n\n"
        "Berikutnya, ayo menulis teks cerita bersama kelompokmu di LKPD!"], [
        back(f, "btn_kembali_kuis5"),
        menu(f, "btn_kuis_kuis5", "Menu Inti"),
        next_(f, "btn_lanjut_kuis5"),
    ])


def diagnostic_objects():
    """Frames 1050 to 1059: the diagnostic recap and its end screen."""
    return rekap_nilai1() + quiz_ending()


def evaluation_objects():
    """Frames 3739 to 3748: the evaluation recap and its end screen."""
    return rekap_nilai() + kuis5()


if __name__ == "__main__":
    import section_quiz
    section_quiz.main()
