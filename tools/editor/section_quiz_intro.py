"""The two screens that introduce the evaluation quizzes, "kuis" and "kuis2". Neither holds
the playhead: from "kuis" the root plays on through "kuis2" into the evaluation identity
form on frame 3733, which belongs to the quiz content."""

from editor import (SUBTLE_COLOUR, STAGE_W, TITLE_COLOUR, back, menu, next_, page, placed,
                    text, root_doc, write)

KUIS = (3154, 3490)
KUIS2 = (3491, 3732)

KUIS_TEXT = (
    "Selamat! Kamu sudah mempelajari materi dan contoh teks cerita bertema lingkungan.\n\n"
    "Sekarang saatnya mengukur pemahamanmu lewat kuis evaluasi. Ada tiga kuis, "
    "masing-masing berisi 10 soal pilihan ganda dengan lima pilihan jawaban.")

KUIS2_RULES = [
    "Bacalah setiap soal dengan teliti sebelum memilih jawaban.",
    "Ketuk satu kartu jawaban yang menurutmu paling tepat.",
    "Setiap jawaban benar bernilai 10 poin.",
    "Setelah tiga kuis selesai, kamu akan melihat rekap nilaimu.",
]


def steps_card(frames, y, count):
    """Numbered bullets for a list of rules."""
    objs = []
    for i in range(count):
        objs.append(placed({"kind": "shape", "x": 150, "y": y + i * 72, "draw": [
            ["fill", "#66BB6A"], ["circle", 22, 22, 22]]}, frames))
        objs.append(text(frames, str(i + 1), 150, y + i * 72 + 6, 44, 34, style="caption",
                         size=24, colour="#FFFFFF", bold=True))
    return objs


def kuis():
    f = KUIS
    return page(f, "Kuis Evaluasi", KUIS_TEXT, [
        back(f, "btn_kembali_kuis"),
        menu(f, "btn_kuis_kuis", "Menu Inti"),
        next_(f, "btn_lanjut_kuis"),
    ], body_size=28, extra=[
        text(f, "Berikutnya: petunjuk mengerjakan kuis", 130, 520, STAGE_W - 260, 40,
             style="body", size=24, colour=SUBTLE_COLOUR, italic=True, align="center"),
    ])


def kuis2():
    f = KUIS2
    extra = [text(f, "Petunjuk mengerjakan kuis:", 130, 150, STAGE_W - 260, 44, style="body",
                  size=28, colour=TITLE_COLOUR, bold=True)]
    extra += steps_card(f, 218, len(KUIS2_RULES))
    for i, rule in enumerate(KUIS2_RULES):
        extra.append(text(f, rule, 214, 222 + i * 72, STAGE_W - 360, 40, style="body",
                          size=26))
    return page(f, "Petunjuk Kuis", None, [
        back(f, "btn_kembali_kuis2"),
        menu(f, "btn_kuis_kuis2", "Menu Inti"),
        next_(f, "btn_lanjut_kuis2", "Mulai  ▶"),
    ], extra=extra)


def main():
    write("root/23a_quiz_intro.json", root_doc(kuis() + kuis2()))


if __name__ == "__main__":
    main()
