#include "app/MainMC.h"
#include "app/Sections.h"
#include "platform/display/Widgets.h"
#include "quiz/ScoreUpload.h"

namespace lesson {

namespace quiz {

namespace {

// What a recap screen's texts show: the text field and the root field it shows.
using RecapTexts = std::vector<std::pair<const char*, const char*>>;

const RecapTexts kIdentityTexts = {{"txtRekapNIS", "hasil_nis"},
                                   {"txtRekapNama", "hasil_nama"},
                                   {"txtRekapKelas", "hasil_kelas"},
                                   {"txtRekapSekolah", "hasil_sekolah"}};
const RecapTexts kDiagnosticScores = {{"txtNilaiKuisDiagnostik", "hasil_nilai_diag"}};
const RecapTexts kEvaluationScores = {{"txtNilaiKuis4", "hasil_nilai_kuis4"},
                                      {"txtNilaiKuis41", "hasil_nilai_kuis41"},
                                      {"txtNilaiKuis42", "hasil_nilai_kuis42"},
                                      {"txtRata2", "hasil_rata2"}};

// An identity that no form of the run has entered (the evaluation quizzes reached through
// "kuis2" alone) shows "-"; its send is offered all the same, with empty texts, and the
// server's answer is shown as for any other send.
void show(MainMC& root, const RecapTexts& texts) {
    for (auto& [name, field] : texts)
        if (auto* t = root.objAs<rt::TextField>(name)) t->setText(shownField(root, field));
}

// clang-format off
Section recapTables() {
    return {
        "recap and end screens",
        // Frame  Label  Narration  Background  Stops on entry  Steps  Set-up
        {
            {1050, "rekap_nilai1", {}, {}, {}, "halt setup bind", "siapkanRekapNilai"},
            {1051, "quiz_ending", narration("quiz", "channelquiz"),
             background("bgkuis5", 0.1, "channelbg_endingkuis"), {}, "bind narration background"},
            {3739, "rekap_nilai", {}, {}, {}, "halt setup bind", "siapkanRekapNilai2"},
            {3740, "kuis5", narration("kuis3", "channelkuis3"), background("bgkuis5", 0.2, "channelbgkuis5"),
             {"channelkuis1", "channelkuis2", "channelbgkuis41", "channelbgkuis42", "channelbgkuis43"},
             "bind narration background stops"},
        },
        // Screen  Button  Handler  Move  Stops before  Stops after
        {
            {"rekap_nilai1", "btnKirimNilai", "konfirmasiKirimNilai", calls("konfirmasiKirimNilai"), {}, {}},
            {"rekap_nilai", "btnKirimNilai2", "konfirmasiKirimNilai2", calls("konfirmasiKirimNilai2"), {}, {}},
            {"quiz_ending", "btn_menu_quiz", "buttonmenuquiz1", goesTo("menu"), {"bi_lepas_hasil"},
             {"channelpengantar", "channelsalam", "channelmotivasi", "channeltujuan2", "channeltujuan3",
              "channeltujuan4", "channeltujuan5", "channelbg_endingkuis"}},
            {"quiz_ending", "btn_lanjut_quiz", "buttonlanjutquiz1", goesTo("inti"), {"bi_lepas_hasil"},
             {"channelpengantar", "channelsalam", "channelmotivasi", "channeltujuan2", "channeltujuan3",
              "channeltujuan4", "channeltujuan5", "channelbg_endingkuis"}},
            {"kuis5", "btn_lanjut_kuis5", "buttonlanjutkuis5", goesTo("lkpd"),
             {"channelkuis3", "channelbgkuis43", "channelbgkuis5"}, {}},
            {"kuis5", "btn_kembali_kuis5", "buttonkembalikuis5", goesTo("kuis"),
             {"channelkuis3", "channelbgkuis43", "channelbgkuis5"}, {}},
            {"kuis5", "btn_kuis_kuis5", "buttonkuis_kuis5", goesTo("inti"),
             {"channelkuis3", "channelbgkuis43", "channelbgkuis5"}, {}},
        },
    };
}
// clang-format on

// An operation that the tables call; the trace shows each call, so that its place among
// a script's steps can be seen.
void addTracedOperation(MainMC& root, const std::string& name, std::function<void()> fn) {
    root.addOperation(name, [&root, name, fn = std::move(fn)] {
        root.runtime().trace({{"ev", "call"}, {"name", name}});
        fn();
    });
}

}  // namespace
}  // namespace quiz

// Installs the recap and end screens and the score uploads.
void installRecaps(MainMC& root) {
    using namespace quiz;
    auto& uploads = root.part<ScoreUploads>();
    UploadChain& diag = uploads.diagnostic();
    UploadChain& eval = uploads.evaluation();

    // The script of "rekap_nilai1" after its halt; the send button's binding follows.
    addTracedOperation(root, "siapkanRekapNilai", [&root, &uploads, &diag] {
        diag.setEndpoint();
        diag.clearGuard();
        uploads.popupKirim = nullptr;
        show(root, kIdentityTexts);
        show(root, kDiagnosticScores);
        diag.setSendEnabled(true);
    });
    // The script of "rekap_nilai" after its halt: the average again, stored unrounded.
    addTracedOperation(root, "siapkanRekapNilai2", [&root, &eval] {
        eval.setEndpoint();
        eval.clearGuard();
        root.hasil_rata2 =
            (root.hasil_nilai_kuis4 + root.hasil_nilai_kuis41 + root.hasil_nilai_kuis42) / 3;
        show(root, kIdentityTexts);
        show(root, kEvaluationScores);
        eval.setSendEnabled(true);
    });
    for (auto& c : uploads.chains()) {
        UploadChain* chain = c.get();
        addTracedOperation(root, chain->name("konfirmasiKirimNilai"),
                           [chain] { chain->konfirmasiKirimNilai(); });
        addTracedOperation(root, chain->name("cleanupLoaderNilai"),
                           [chain] { chain->cleanupLoaderNilai(); });
        addTracedOperation(root, chain->name("cleanupRekapNilai"),
                           [chain] { chain->cleanupRekapNilai(); });
    }
    root.addStateReporter([&uploads](nlohmann::json& j) { uploads.report(j); });

    root.screens().install(recapTables());
}

}  // namespace lesson
