// The worksheet's send, end to end against the project's own HTTPS test server: the
// cover's upload, then the story's save, their popups and every failure.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <functional>

#include "platform/net/Http.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/Json.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/TestServer.h"
#include "tests/worksheet/WorksheetSession.h"

namespace {

using nlohmann::json;
using wstest::Worksheet;

// Drives the form through session commands and compares three views of one send: the popup on
// show, the session's logged events, and what the server received and stored. `tap kirimBtn`
// starts a send, which uploads the cover first and posts the story only once that reply is
// accepted; `net` then lets the requests run to their end. Orders given to s_server->next() change
// how the server answers a path, so they are placed before the tap. The Send fixture holds the
// session and the helpers, and the parameterised suites derive from it to run one scenario over a
// table of rows.
const std::string kUpload = "/server_api/cerita/upload_cover.php";
const std::string kSave = "/server_api/cerita/save_cerita.php";
const char* kLoading = "Mohon tunggu...\n\nCover dan karya sedang dikirim ke server.";
const char* kSaving = "Cover berhasil dikirim.\n\nSekarang karya sedang disimpan...";
// Begins with a blank line because it is appended to the success message, whether or not that
// message carries a "Nomor karya" line.
const char* kModeration =
    "\n\nKarya akan tampil di Galeri Karya setelah proses moderasi.\n\nTekan OK untuk melihat "
    "galeri.";

// The order is fixed: user, school, group, members, title, story. Tests pick entries by index, and
// LeavingLkpd3 pairs them with its list of field names. The accents, `&`, `%`, quotes, markup and
// line breaks are there because a form-encoded body has to escape them, so a slip in the encoding
// changes the stored story.
const std::vector<std::string> kTexts = {
    "Sari Ñur Ā",
    "SD Negeri 1 Hijau Lestari",
    "Kelompok Mangrove",
    "Sari, Budi & Tono",
    "Sungai yang Kembali Jernih",
    "Pada suatu pagi, Rani melihat sungai penuh sampah.\n\nIa mengajak teman-temannya "
    "membersihkannya: 100% bersih! <b>Bukan</b> markup & bukan \"kode\"."};

class Send : public nettest::WithTestServer {
protected:
    void SetUp() override {
        WithTestServer::SetUp();
        driver::Session::Options o = sessionOptions();
        w = std::make_unique<Worksheet>(o, atWorksheet());
    }
    // Called from SetUp, when the object is fully built, so an override in a derived fixture takes
    // effect; a call from the constructor of Send would not reach it.
    virtual bool atWorksheet() const { return true; }

    // Fills the form and picks a real picture, shown in the preview.
    std::string ready(const char* format = "PNG") {
        w->fill(kTexts);
        // Any format other than "PNG" gives the JPEG. Failures expects the name sampul.png after a
        // failed send, so renaming the file here breaks that suite.
        std::string path = std::string(format) == "PNG" ? w->files.png("sampul.png", 640, 400)
                                                        : w->files.jpeg("sampul.jpg", 800, 500);
        w->pickCover(path);
        EXPECT_NE(w->preview(), nullptr);
        return path;
    }
    // Runs Qt's events until `done` holds (a real peer on 127.0.0.1 answers in ms).
    void pumpUntil(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        // Gives up after 20 seconds so a lost reply fails the test instead of hanging it. `done`
        // is called once more after the loop, so it must stay true once it has held. The ASSERT
        // leaves only this helper: the calling test runs on after a failure.
        while (!done() && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(done());
    }
    // Gives a null json when nothing was stored, so a caller can test is_object() before it reads
    // the fields.
    json lastStory() {
        auto stories = s_server->store()["cerita"];
        return stories.empty() ? json() : stories.back();
    }
    // A cover that cannot be opened reads as empty bytes, which then fails the comparison with the
    // picture sent.
    QByteArray storedCover(const std::string& name) {
        QFile f(QString::fromStdString(s_server->dataDir() + "/covers/" + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray bytesOf(const std::string& path) {
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Both signs must agree: a button that takes clicks but is still drawn at alpha 0.5 counts as
    // disabled, and so does a fully drawn one that ignores the mouse.
    bool kirimEnabled() {
        auto* b = w->clip().obj("kirimBtn");
        return b->mouseEnabled && b->alpha == 1.0;
    }

    std::unique_ptr<Worksheet> w;
};

// The parameter is the picture's format, handed on to ready(). The session is not put at the
// worksheet, so the test has to walk there through the menu buttons.
class FromTheCoreMenu : public Send, public ::testing::WithParamInterface<const char*> {
protected:
    bool atWorksheet() const override { return false; }
};

// A group's whole path: from "inti" to "lkpd3", the form, a real picture, the send, the
// stored story and cover on the server, and the success popup's way to the gallery.
TEST_P(FromTheCoreMenu, AGroupSendsItsStoryAndCover) {
    w->cmd("goto inti");
    w->cmd("tap btn_lkpd");
    w->cmd("tap btn_lanjut_lkpd");
    w->cmd("tap btn_lanjut_lkpd2");
    ASSERT_EQ(w->s->root().currentLabel(), "lkpd3");
    // Typed through the command to prove that accented letters survive that way in; ready() then
    // fills the whole form again, this field included.
    w->cmd("type txtUser " + kTexts[0]);
    EXPECT_EQ(w->field("txtUser")->textUtf8(), kTexts[0]);
    std::string path = ready(GetParam());
    // Forgets the events of the walk and the form, so the http events counted below belong to this
    // send alone.
    w->s->clearEvents();

    w->cmd("tap kirimBtn");
    EXPECT_EQ(w->title(), "MENGIRIM KARYA");
    EXPECT_EQ(w->message(), kLoading);
    EXPECT_EQ(w->mode(), "loading");
    EXPECT_TRUE(w->clip().sedangKirim);
    EXPECT_FALSE(kirimEnabled());
    EXPECT_DOUBLE_EQ(w->clip().obj("kirimBtn")->alpha, 0.5);
    // Texts edited while the cover uploads are saved as they stand when the save starts.
    w->field("txtJudul")->setText("Judul yang Diubah");
    w->cmd("tap kirimBtn");  // disabled: nothing
    w->cmd("net");

    EXPECT_EQ(w->errors(), 0);
    json story = lastStory();
    ASSERT_TRUE(story.is_object());
    EXPECT_EQ(story["user"], kTexts[0]);
    EXPECT_EQ(story["nama_sekolah"], kTexts[1]);
    EXPECT_EQ(story["nama_kelompok"], kTexts[2]);
    EXPECT_EQ(story["nama_anggota"], kTexts[3]);
    // The title set after the tap, not kTexts[4]: the story's texts are read when the save starts,
    // while the other fields still hold what ready() filled in.
    EXPECT_EQ(story["judul_cerita"], "Judul yang Diubah");
    EXPECT_EQ(story["isi_cerita"], kTexts[5]);
    std::string stored = story["cover_url"];
    EXPECT_EQ(w->compose().coverFileName, stored);
    QByteArray sent = bytesOf(path);
    // Compared byte for byte with the file on disk, so a cover that was encoded again on its way
    // would fail even if it looked the same.
    EXPECT_EQ(storedCover(stored), sent);

    auto http = w->s->eventsOf("http");
    // Exactly one upload and one save: had the second tap on the disabled button started anything,
    // there would be more. It is an ASSERT because the lines below index both entries.
    ASSERT_EQ(http.size(), 2u);
    EXPECT_EQ(http[0]["url"], s_server->url(kUpload));
    EXPECT_EQ(http[0]["type"], "multipart/form-data");
    EXPECT_EQ(http[0]["field"], "file");
    EXPECT_EQ(http[0]["file"], QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    EXPECT_EQ(http[0]["size"], sent.size());
    EXPECT_EQ(http[1]["url"], s_server->url(kSave));
    EXPECT_EQ(http[1]["type"], "application/x-www-form-urlencoded");

    std::string id = rt::jsonText(story["id"]);
    EXPECT_EQ(w->title(), "KARYA BERHASIL DIKIRIM");
    EXPECT_EQ(w->message(),
              "Karya Anda telah berhasil dikirim.\n\nNomor karya: " + id + kModeration);
    EXPECT_EQ(w->mode(), "success");
    EXPECT_FALSE(w->clip().sedangKirim);
    // The button stays disabled after a success for as long as the group remains on the worksheet.
    // LeavingLkpd3 shows the other half: leaving and coming back enables it again.
    EXPECT_FALSE(kirimEnabled());
    auto logs = w->logs();
    std::vector<std::string> expected = {
        std::string(30, '='), "MULAI PENGIRIMAN KARYA", std::string(30, '='),
        "File: " + http[0]["file"].get<std::string>(), "Mulai upload cover..."};
    // std::search wants the five lines next to each other and in this order, so a log line slipped
    // in between them fails the test, unlike the single-line checks that follow.
    auto at = std::search(logs.begin(), logs.end(), expected.begin(), expected.end());
    EXPECT_NE(at, logs.end());
    EXPECT_TRUE(w->logged("Upload cover berhasil."));
    EXPECT_TRUE(w->logged("Filename server: " + stored));
    EXPECT_TRUE(w->logged("Mulai menyimpan cerita..."));
    EXPECT_TRUE(w->logged("KARYA BERHASIL DIKUMPULKAN"));
    EXPECT_TRUE(w->logged("ID: " + id));
    EXPECT_TRUE(w->logged("STATUS: approved"));

    // After the success the cover and gallery buttons work again; OK leads to the gallery.
    w->cmd("tap coverBtn");
    w->cmd("pick-cancel");
    EXPECT_EQ(w->errors(), 0);
    w->ok();
    EXPECT_EQ(w->clip().currentFrame(), 2);
}

// The format doubles as the test's name suffix, which googletest allows only in letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Worksheet, FromTheCoreMenu, ::testing::Values("PNG", "JPEG"),
                         [](const auto& info) { return std::string(info.param); });

// A phone's photo: a smooth scene (sky, hills and a sun), w x h, as a JPEG or a PNG of
// 16 bits a channel.
QByteArray phonePhoto(int w, int h, const char* format) {
    // RGBA64 takes 8 bytes a pixel, so the 4000 x 3000 PNG is 96,000,000 bytes before compression.
    // The scene is kept smooth so that the encoded file stays under the cover's size limit, which
    // PreviewAndAreSentAsPicked asserts.
    QImage img(w, h, std::string(format) == "PNG" ? QImage::Format_RGBA64 : QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(70, 140, 230));
    sky.setColorAt(1, QColor(200, 230, 250));
    // A new QImage holds undefined pixels; filling the whole rectangle first gives them all a
    // value before the shapes go on top.
    p.fillRect(img.rect(), sky);
    p.setBrush(QColor(60, 150, 70));
    p.setPen(Qt::NoPen);
    // Wider and lower than the picture, so only the top of the ellipse shows as a hill. At 4000 x
    // 3000 it starts at x = -800, is 5600 wide and runs from y = 1800 down to 4500.
    p.drawEllipse(QRectF(-w * 0.2, h * 0.6, w * 1.4, h * 0.9));
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QPointF(w * 0.8, h * 0.2), h * 0.08, h * 0.08);
    // Painting has to be finished before the image is read for encoding.
    p.end();
    return wstest::encoded(img, format);
}

struct Photo {
    const char* name;
    int w, h;
    const char* format;
};

class PhonePhotos : public Send, public ::testing::WithParamInterface<Photo> {};

// A photo within the size rule previews, decoded scaled down, and the file sent is the
// file picked, byte for byte.
TEST_P(PhonePhotos, PreviewAndAreSentAsPicked) {
    const Photo& c = GetParam();
    QByteArray bytes = phonePhoto(c.w, c.h, c.format);
    ASSERT_LE(bytes.size(), worksheet::Compose::kMaxCoverBytes);
    // The extension is the format in capitals, as in PngOf16BitsAChannel.PNG, so the test also
    // needs the picker's check to accept capital letters.
    std::string path = w->files.write(std::string(c.name) + "." + c.format, bytes);
    w->fill(kTexts);
    w->pickCover(path);
    EXPECT_EQ(w->clip().popupKirim, nullptr) << w->title() << ": " << w->message();
    auto* shown = dynamic_cast<rt::Bitmap*>(w->preview());
    ASSERT_NE(shown, nullptr);
    QSize decoded = shown->image->size();
    // The longer side must hit the limit exactly, so a full-size decode fails here, and so does
    // one scaled down further than needed.
    EXPECT_EQ(std::max(decoded.width(), decoded.height()), rt::kMaxDecodedSide);
    // Fitted into the 270 x 200 box.
    EXPECT_NEAR(
        std::max(decoded.width() * shown->scaleX / 270, decoded.height() * shown->scaleY / 200),
        1.0, 1e-9);

    w->cmd("tap kirimBtn");
    w->cmd("net");
    EXPECT_EQ(w->title(), "KARYA BERHASIL DIKIRIM");
    EXPECT_EQ(storedCover(lastStory()["cover_url"]), bytes);
}

// The two shapes meet the preview box on different sides. 6000 x 4000 has a ratio of 1.5, above
// the box's 1.35, so the width fills it at 270 x 180; 4000 x 3000 has 1.33, so the height fills it
// at about 267 x 200. Keep one of each when changing the sizes.
INSTANTIATE_TEST_SUITE_P(Worksheet, PhonePhotos,
                         ::testing::Values(Photo{"JpegOf24Megapixels", 6000, 4000, "JPEG"},
                                           Photo{"PngOf16BitsAChannel", 4000, 3000, "PNG"}),
                         [](const auto& info) { return std::string(info.param.name); });

// `path` points at kUpload or kSave and says which request goes wrong. `order` comes without a
// path; the test adds it from here, so a row cannot name one request and break the other.
struct Failure {
    const char* name;
    const std::string* path;
    json order;
    const char* title;
    std::string message;
    const char* log;  // the debug line that tells it, as it begins
};

// Opens with a blank line of its own. When the server sends an empty `error`, that empty text is
// used as given instead of the fallback sentence, and the popup's message is then exactly this
// constant.
const std::string kRetry = "\n\nSilakan coba kembali.";
const std::string kUnreadable = "Respons server tidak dapat diproses." + kRetry;

class Failures : public Send, public ::testing::WithParamInterface<Failure> {};

// Dumps any JSON value, not just objects: reply(nullptr) sends the text `null` and reply(42) sends
// `42`. Both parse, so they test the path where the JSON is valid but has no fields to read.
json reply(const json& body, int status = 200) {
    return {{"status", status}, {"body", body.dump()}};
}
// For bodies that are not JSON and so must fail in the parsing.
json text(const std::string& body, int status = 200) {
    return {{"status", status}, {"body", body}, {"type", "text/html"}};
}

// Each failure: its popup word for word, the send ends, the texts and the cover stay, and
// the group can send again at once.
TEST_P(Failures, ShowTheirPopupAndLeaveTheFormToSendAgain) {
    const Failure& f = GetParam();
    ready();
    json order = f.order;
    order["path"] = *f.path;
    s_server->next(order);
    w->s->clearEvents();
    w->cmd("tap kirimBtn");
    w->cmd("net");
    EXPECT_EQ(w->title(), f.title);
    EXPECT_EQ(w->message(), f.message);
    EXPECT_EQ(s_server->count(*f.path), 1);  // sent once, never again by itself
    EXPECT_EQ(w->mode(), "error");
    EXPECT_FALSE(w->clip().sedangKirim);
    EXPECT_TRUE(kirimEnabled());
    EXPECT_EQ(w->field("txtIsi")->textUtf8(), kTexts[5]);
    // The picked file is still held by the form, which is why the second send below needs no new
    // pick.
    EXPECT_EQ(w->compose().fileRef->name(), "sampul.png");
    EXPECT_NE(w->preview(), nullptr);
    bool told = false;
    // rfind with position 0 matches only at the start of a line, so `log` can stop before a part
    // that varies, such as the parser's own message.
    for (auto& l : w->logs()) told = told || l.rfind(f.log, 0) == 0;
    EXPECT_TRUE(told) << f.log;

    w->ok();
    s_server->reset();
    w->s->clearEvents();
    w->cmd("tap kirimBtn");
    w->cmd("net");
    EXPECT_EQ(w->title(), "KARYA BERHASIL DIKIRIM");
    // Holds for the save failures too: a cover that already reached the server in the first send
    // is not reused.
    EXPECT_EQ(w->s->eventsOf("http").size(), 2u);  // the cover is uploaded again
}

// Three kinds of failure, told apart by the reply. JSON without an accepted `success` shows the
// server's `error`, or a fallback sentence when there is none; an upload accepted without a usable
// filename gets the same fallback. A body that does not parse shows kUnreadable, even with status
// 500. A dropped connection asks to check the internet. The text "true" is not a success, although
// LooseSuccess accepts 1 and "1".
INSTANTIATE_TEST_SUITE_P(
    Worksheet, Failures,
    ::testing::Values(
        Failure{"UploadRefusedWithError", &kUpload,
                reply({{"success", false}, {"error", "Format <i>aneh</i>"}}), "UPLOAD COVER GAGAL",
                "Format <i>aneh</i>" + kRetry, "ERROR upload dari server: Format"},
        Failure{"UploadRefusedWithEmptyError", &kUpload, reply({{"success", 0}, {"error", ""}}),
                "UPLOAD COVER GAGAL", kRetry, "ERROR upload dari server: "},
        Failure{"UploadRefusedPlainly", &kUpload, reply({{"success", false}}), "UPLOAD COVER GAGAL",
                "Cover gagal dikirim ke server." + kRetry, "ERROR upload dari server: Cover gagal"},
        Failure{"UploadWithoutFilename", &kUpload, reply({{"success", true}}), "UPLOAD COVER GAGAL",
                "Cover gagal dikirim ke server." + kRetry, "ERROR upload dari server: Cover gagal"},
        Failure{"UploadWithNullFilename", &kUpload,
                reply({{"success", true}, {"filename", nullptr}}), "UPLOAD COVER GAGAL",
                "Cover gagal dikirim ke server." + kRetry, "ERROR upload dari server:"},
        Failure{"UploadSuccessAsTheTextTrue", &kUpload,
                reply({{"success", "true"}, {"filename", "a.png"}}), "UPLOAD COVER GAGAL",
                "Cover gagal dikirim ke server." + kRetry, "ERROR upload dari server:"},
        Failure{"UploadNull", &kUpload, reply(nullptr), "UPLOAD COVER GAGAL",
                "Cover gagal dikirim ke server." + kRetry, "ERROR upload dari server:"},
        Failure{"UploadArray", &kUpload, reply(json::array({1, 2})), "UPLOAD COVER GAGAL",
                "Cover gagal dikirim ke server." + kRetry, "ERROR upload dari server:"},
        Failure{"UploadNotJson", &kUpload, text("<html>Internal Server Error</html>", 500),
                "UPLOAD GAGAL", kUnreadable, "ERROR parsing JSON upload: "},
        Failure{"UploadDropped",
                &kUpload,
                {{"mode", "drop"}},
                "UPLOAD COVER GAGAL",
                "Cover belum berhasil dikirim.\n\nPeriksa koneksi internet lalu coba kembali.",
                "ERROR upload cover: "},
        Failure{"SaveRefusedWithError", &kSave,
                reply({{"success", false}, {"error", "Judul sudah ada"}}), "PENGIRIMAN GAGAL",
                "Judul sudah ada" + kRetry, "ERROR save dari server: Judul sudah ada"},
        Failure{"SaveRefusedWithEmptyError", &kSave, reply({{"success", false}, {"error", ""}}),
                "PENGIRIMAN GAGAL", kRetry, "ERROR save dari server: "},
        Failure{"SaveRefusedPlainly", &kSave, reply({{"success", "0"}}), "PENGIRIMAN GAGAL",
                "Karya belum berhasil disimpan." + kRetry, "ERROR save dari server: Karya belum"},
        Failure{"SaveSuccessAsTheTextTrue", &kSave, reply({{"success", "true"}, {"id", 7}}),
                "PENGIRIMAN GAGAL", "Karya belum berhasil disimpan." + kRetry,
                "ERROR save dari server:"},
        Failure{"SaveNumber", &kSave, reply(42), "PENGIRIMAN GAGAL",
                "Karya belum berhasil disimpan." + kRetry, "ERROR save dari server:"},
        Failure{"SaveNotJson", &kSave, text("Fatal error: database"), "PENGIRIMAN GAGAL",
                kUnreadable, "ERROR parsing JSON save: "},
        Failure{"SaveDropped",
                &kSave,
                {{"mode", "dropAfterRead"}},
                "PENYIMPANAN GAGAL",
                "Karya belum berhasil disimpan.\n\nPeriksa koneksi internet lalu coba kembali.",
                "ERROR simpan cerita: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A 307 on either request would have the cover or the story sent again, to wherever it
// points; they go to the lesson's server alone and the redirect is read as the reply it is.
TEST_F(Send, ACoverOrStoryRedirectedToAnotherServerIsNotSentThere) {
    TestServerOptions o;
    o.certDir = s_server->certDir();  // a server the session trusts as much as its own
    TestServer other(o);
    ready();
    // The first round ends at the upload, so the save is never reached; the second lets the upload
    // through and redirects the save. That way both requests meet a 307.
    for (const auto& [path, title] :
         {std::pair{&kUpload, "UPLOAD GAGAL"}, std::pair{&kSave, "PENGIRIMAN GAGAL"}}) {
        s_server->reset();
        s_server->next(
            {{"path", *path}, {"status", 307}, {"body", ""}, {"location", other.url(*path)}});
        w->cmd("tap kirimBtn");
        w->cmd("net");
        EXPECT_EQ(w->title(), title) << *path;
        // The redirect's body is empty, which is not JSON, so it ends as an unreadable reply.
        EXPECT_EQ(w->message(), kUnreadable);
        EXPECT_EQ(s_server->count(*path), 1);
        EXPECT_TRUE(kirimEnabled());
        w->ok();
    }
    // No request of any kind arrived at the other server, which is stronger than finding no story
    // and no cover in its store.
    EXPECT_EQ(other.counts(), json::object());
    EXPECT_TRUE(other.store()["cerita"].empty());
    EXPECT_TRUE(other.store()["covers"].empty());
}

struct Loose {
    const char* name;
    json upload;  // null: the server's own reply
    json save;
    std::string message;
    std::string idLog = {};  // the debug line of the id, when one is checked
};

class LooseSuccess : public Send, public ::testing::WithParamInterface<Loose> {};

TEST_P(LooseSuccess, CountsAsASuccess) {
    const Loose& c = GetParam();
    ready();
    // A null entry places no order, so the server stores the cover or the story and answers as
    // usual.
    if (!c.upload.is_null()) s_server->next(json{{"path", kUpload}, {"body", c.upload.dump()}});
    if (!c.save.is_null()) s_server->next(json{{"path", kSave}, {"body", c.save.dump()}});
    w->cmd("tap kirimBtn");
    w->cmd("net");
    EXPECT_EQ(w->title(), "KARYA BERHASIL DIKIRIM");
    EXPECT_EQ(w->message(), c.message + kModeration);
    if (!c.idLog.empty()) {
        EXPECT_TRUE(w->logged(c.idLog)) << c.idLog;
    }
}

// Rows vary the form of `success` (1, "1", true) and of the id. Ids sent as 7.0 and 1e3 must read
// 7 and 1000, in the popup and in the log where idLog is given, not "7.0" or "1000.0"; a text id
// such as A-7 is shown as it is. With a missing or null id the number line is left out altogether.
INSTANTIATE_TEST_SUITE_P(
    Worksheet, LooseSuccess,
    ::testing::Values(Loose{"One",
                            {{"success", 1}, {"filename", "x.png"}},
                            {{"success", 1}, {"id", 42}},
                            "Karya Anda telah berhasil dikirim.\n\nNomor karya: 42"},
                      Loose{"OneAsText",
                            {{"success", "1"}, {"filename", "x.png"}},
                            {{"success", "1"}, {"id", "A-7"}},
                            "Karya Anda telah berhasil dikirim.\n\nNomor karya: A-7"},
                      Loose{"WholeIdWithAPoint",
                            nullptr,
                            {{"success", true}, {"id", 7.0}},
                            "Karya Anda telah berhasil dikirim.\n\nNomor karya: 7",
                            "ID: 7"},
                      Loose{"IdWithAnExponent",
                            nullptr,
                            {{"success", true}, {"id", 1e3}},
                            "Karya Anda telah berhasil dikirim.\n\nNomor karya: 1000",
                            "ID: 1000"},
                      Loose{"NoId",
                            nullptr,
                            {{"success", true}, {"status", "pending"}},
                            "Karya Anda telah berhasil dikirim."},
                      Loose{"NullId",
                            nullptr,
                            {{"success", true}, {"id", nullptr}},
                            "Karya Anda telah berhasil dikirim."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Send, AnEmptyStoredFilenameGoesOnToTheSaveWithAnEmptyCoverUrl) {
    ready();
    // An empty filename differs from a missing or null one: those two stop the send in Failures,
    // while this one counts as a stored cover and goes on.
    s_server->next(
        json{{"path", kUpload}, {"body", json{{"success", true}, {"filename", ""}}.dump()}});
    s_server->next(json{{"path", kSave}, {"body", json{{"success", true}, {"id", 5}}.dump()}});
    w->s->clearEvents();
    w->cmd("tap kirimBtn");
    w->cmd("net");
    auto http = w->s->eventsOf("http");
    ASSERT_EQ(http.size(), 2u);
    std::string body = http[1]["body"];
    EXPECT_NE(body.find("&cover_url="), std::string::npos);
    // The last 11 characters are exactly "&cover_url=", so the field is the last of the body and
    // nothing follows its equals sign.
    EXPECT_EQ(body.substr(body.size() - 11), "&cover_url=");
    EXPECT_EQ(body.rfind("user=", 0), 0u);
    EXPECT_EQ(w->title(), "KARYA BERHASIL DIKIRIM");
}

TEST_F(Send, WhileTheStorySavesThePopupSaysSoButOnlyTheLoadingPopupIsRewritten) {
    ready();
    // Slows the save alone, which leaves time to look at the popup between the upload's reply and
    // the save's.
    json slowSave = {{"path", kSave}, {"mode", "slow"}, {"chunks", 2}, {"delayMs", 400}};
    s_server->next(slowSave);
    w->cmd("tap kirimBtn");
    // The first http_done is the upload's, so at this point the cover is in and the story is still
    // on its way.
    pumpUntil([&] { return !w->s->eventsOf("http_done").empty(); });
    EXPECT_EQ(w->title(), "MENGIRIM KARYA");
    EXPECT_EQ(w->message(), kSaving);
    EXPECT_EQ(w->mode(), "loading");
    EXPECT_TRUE(w->clip().sedangKirim);
    w->cmd("tap nextBtn");  // ignored while the send is under way
    w->cmd("tap coverBtn");
    EXPECT_EQ(w->clip().currentFrame(), 1);
    EXPECT_FALSE(w->s->picker().fileOpen());
    w->cmd("net");
    EXPECT_EQ(w->title(), "KARYA BERHASIL DIKIRIM");

    // Another popup on show when the upload's reply comes is left as it is.
    w->ok();
    w->clip().changeFrame(1);  // the gallery's back button
    ready();
    s_server->next(slowSave);
    w->s->clearEvents();
    w->cmd("tap kirimBtn");
    // Replaces the loading popup while the upload runs. The change to kSaving must then be
    // skipped, or it would overwrite this message; the final result is still shown over it once
    // the save ends.
    w->clip().tampilPopupKirim("INFO", "pesan lain", "info");
    pumpUntil([&] { return !w->s->eventsOf("http_done").empty(); });
    EXPECT_EQ(w->title(), "INFO");
    EXPECT_EQ(w->message(), "pesan lain");
    w->cmd("net");
    EXPECT_EQ(w->title(), "KARYA BERHASIL DIKIRIM");
}

TEST_F(Send, AStalledServerEndsTheSendAfterTheTransferTimeOut) {
    // The default of 60 seconds is checked before it is shortened to 1.5, so the test guards the
    // real value without waiting for it.
    EXPECT_EQ(w->s->runtime().net()->transferTimeoutMs(), 60000);
    w->s->runtime().net()->setTransferTimeoutMs(1500);
    ready();
    s_server->next(json{{"path", kUpload}, {"mode", "stall"}});
    w->cmd("tap kirimBtn");
    w->cmd("net");
    EXPECT_EQ(w->title(), "UPLOAD COVER GAGAL") << ::testing::PrintToString(w->logs());
    EXPECT_TRUE(kirimEnabled());
    s_server->releaseStalls();
}

TEST_F(Send, AServerThatCannotBeReachedIsAnIoFailureAndAnAddressThatCannotStartIsUploadGagal) {
    ready();
    // A well-formed address at a port where no server is expected to listen: the request starts
    // and fails later, so `net` is needed before the popup tells it.
    w->compose().uploadURL = "https://127.0.0.1:1/server_api/cerita/upload_cover.php";
    w->cmd("tap kirimBtn");
    w->cmd("net");
    EXPECT_EQ(w->title(), "UPLOAD COVER GAGAL");
    w->ok();
    w->compose().uploadURL = "ftp://127.0.0.1/upload";
    w->cmd("tap kirimBtn");
    // No `net` before this check: an upload that cannot start reports its failure within the tap
    // itself and frees the button at once.
    EXPECT_EQ(w->title(), "UPLOAD GAGAL");
    EXPECT_EQ(w->message(), "Proses upload tidak dapat dimulai." + kRetry);
    EXPECT_TRUE(kirimEnabled());
    w->ok();
    // The upload's address is put back so that the cover goes through and only the start of the
    // save fails, after the upload's reply.
    w->compose().uploadURL = s_server->url(kUpload);
    w->compose().saveURL = "not an address";
    w->cmd("tap kirimBtn");
    w->cmd("net");
    EXPECT_EQ(w->title(), "PENYIMPANAN GAGAL");
    EXPECT_EQ(w->message(), "Proses penyimpanan tidak dapat dimulai." + kRetry);
    bool told = false;
    for (auto& l : w->logs()) told = told || l.rfind("ERROR memulai save: ", 0) == 0;
    EXPECT_TRUE(told);
}

TEST_F(Send, APictureThatFailsToDecodeDuringTheSendIsOnlyLogged) {
    w->fill(kTexts);
    w->pickCover(w->files.write("rusak.png", "bukan gambar, hanya teks"), false);
    w->cmd("tap kirimBtn");  // the bytes are still to be read and decoded
    // Runs the turn in which the picture fails to decode. The failure must go to the log alone,
    // since a popup for it would hide the loading popup of a send that is still going on.
    w->cmd("wait 0");
    EXPECT_EQ(w->title(), "MENGIRIM KARYA");
    EXPECT_EQ(w->mode(), "loading");
    EXPECT_TRUE(
        w->logged("PREVIEW GAGAL (saat pengiriman): Gambar cover tidak dapat ditampilkan.\n\n"
                  "Silakan pilih gambar lain."));
    w->cmd("net");
    EXPECT_EQ(w->title(), "KARYA BERHASIL DIKIRIM");
    // The server got the text that was in the file, so the upload takes the raw bytes and does not
    // depend on the preview.
    EXPECT_EQ(storedCover(lastStory()["cover_url"]), QByteArray("bukan gambar, hanya teks"));
}

TEST_F(Send, AFileNameCannotAddHeadersOrPartsToTheUpload) {
    w->fill(kTexts);
    // Inside a quoted header value the quote would end the name and the line break would begin a
    // new header line.
    std::string name = "sam\"pul\r\nContent-Type: text-evil.png";
    w->pickCover(w->files.write(name, wstest::imageBytes(20, 20)));
    ASSERT_EQ(w->compose().fileRef->name(), name);
    w->cmd("tap kirimBtn");
    w->cmd("net");
    EXPECT_EQ(w->title(), "KARYA BERHASIL DIKIRIM");
    auto requests = s_server->requests();
    json upload;
    for (auto& r : requests)
        if (r["path"] == kUpload) upload = r;
    ASSERT_TRUE(upload.contains("files"));
    ASSERT_EQ(upload["files"].size(), 1u);
    EXPECT_EQ(upload["files"][0]["field"], "file");
    // The quote and the line break are dropped and the rest is joined, so what looked like a
    // header stays part of the name. The separate `filename` field below keeps the name whole,
    // because it travels as a part's content and not in a header.
    EXPECT_EQ(upload["files"][0]["filename"], "sampulContent-Type: text-evil.png");
    EXPECT_EQ(upload["fields"], json::array({json::array({"filename", name})}));
}

TEST_F(Send, ARejectedFileIsNeverUploaded) {
    w->fill(kTexts);
    // 5 x 1024 x 1024 is 5242880, so this file is a single byte over 5 MiB.
    std::string big = w->files.write("besar.png", QByteArray(5242881, 'x'));
    w->pickCover(big);
    EXPECT_EQ(w->title(), "FILE TERLALU BESAR");
    w->ok();
    w->s->clearEvents();
    w->cmd("tap kirimBtn");
    w->cmd("net");
    // The refused file does not stay behind as the chosen cover: the next send stops at the check
    // for a missing one, before a request goes out.
    EXPECT_EQ(w->title(), "COVER BELUM DIPILIH");
    EXPECT_TRUE(w->s->eventsOf("http").empty());
}

// ---- leaving "lkpd3" by the root's menu button and coming back -------------------------

enum class Away { BeforeTheReply, WhileTheReplyComes, AfterThePopupShowed };

struct Leave {
    const char* name;
    Away away;
    json saveOrder;     // null: the server's own reply
    const char* title;  // the popup found on return
    const char* mode;
    // Also gives the expected sedangKirim, which must be the opposite: the button works exactly
    // when no send is under way.
    bool kirimOnReturn;
    const char* finalTitle;  // once every reply came
};
// googletest finds this by the argument's type and prints the row's name in messages; without it
// the struct would be shown as raw bytes.
void PrintTo(const Leave& c, std::ostream* os) {
    *os << c.name;
}

class LeavingLkpd3 : public Send, public ::testing::WithParamInterface<Leave> {};

// A send goes on while the group is away; on return the popup tells where it stands and the
// send button is disabled only while it is under way. Each send reaches the server once.
TEST_P(LeavingLkpd3, KeepsTheSendAndShowsWhereItStands) {
    const Leave& c = GetParam();
    ready();
    // Spreads the upload's reply out so that the trip to the menu and back fits in before it is
    // complete.
    if (c.away == Away::BeforeTheReply)
        s_server->next(json{{"path", kUpload}, {"mode", "slow"}, {"delayMs", 100}, {"chunks", 2}});
    if (!c.saveOrder.is_null()) {
        json order = c.saveOrder;
        order["path"] = kSave;
        s_server->next(order);
    }
    w->cmd("tap kirimBtn");
    // The three cases differ only in where `net` runs: before leaving, while away, or, for
    // BeforeTheReply, not until after the return.
    if (c.away == Away::AfterThePopupShowed) w->cmd("net");
    w->cmd("tap btn_lkpd_lkpd3");
    ASSERT_EQ(w->s->root().currentLabel(), "inti");
    if (c.away == Away::WhileTheReplyComes) w->cmd("net");
    w->cmd("goto lkpd3");

    EXPECT_EQ(w->clip().currentFrame(), 1);
    EXPECT_EQ(w->title(), c.title);
    EXPECT_EQ(w->mode(), c.mode);
    EXPECT_EQ(kirimEnabled(), c.kirimOnReturn);
    EXPECT_EQ(w->clip().sedangKirim, !c.kirimOnReturn);
    const char* fields[] = {"txtUser",    "txtNamaSekolah", "txtNamaKelompok",
                            "txtAnggota", "txtJudul",       "txtIsi"};
    for (size_t i = 0; i < kTexts.size(); ++i)
        EXPECT_EQ(w->field(fields[i])->textUtf8(), kTexts[i]) << fields[i];
    // In the middle of the stage, also when it was shown while the clip was away.
    ASSERT_NE(w->clip().popupKirim, nullptr);
    rt::Rect b = w->clip().popupKirim->getBounds(&w->s->runtime().stage());
    EXPECT_NEAR(b.x + b.w / 2, 640, 1e-9);
    EXPECT_NEAR(b.y + b.h / 2, 360, 1e-9);

    // Finishes the send in the BeforeTheReply case; in the others the replies are already in, and
    // the popup must not change.
    w->cmd("net");
    EXPECT_EQ(w->title(), c.finalTitle);
    bool success = std::string(c.finalTitle) == "KARYA BERHASIL DIKIRIM";
    if (success) {
        EXPECT_NE(w->message().find("Nomor karya: " + rt::jsonText(lastStory()["id"])),
                  std::string::npos)
            << w->message();
    }
    // Each comparison adds 0 or 1. A refused save counts as well, so both totals are 1 in all the
    // rows, and a return that started the send again would raise them.
    int uploads = 0, saves = 0;
    for (auto& r : s_server->requests()) {
        uploads += r["path"] == kUpload;
        saves += r["path"] == kSave;
    }
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(saves, 1);
    // The popup's OK works as on a popup the group never left: a success leads on to the
    // gallery.
    w->ok();
    EXPECT_EQ(w->clip().popupKirim, nullptr);
    EXPECT_EQ(w->clip().currentFrame(), success ? 2 : 1);
}

// Has no path, like the orders in Failures; the test copies it and adds kSave.
const json kRefused = {{"body", json{{"success", false}, {"error", "Judul sudah ada"}}.dump()}};

INSTANTIATE_TEST_SUITE_P(
    Worksheet, LeavingLkpd3,
    ::testing::Values(Leave{"BackBeforeTheReply", Away::BeforeTheReply, nullptr, "MENGIRIM KARYA",
                            "loading", false, "KARYA BERHASIL DIKIRIM"},
                      Leave{"BackAfterASuccess", Away::WhileTheReplyComes, nullptr,
                            "KARYA BERHASIL DIKIRIM", "success", true, "KARYA BERHASIL DIKIRIM"},
                      Leave{"BackAfterAFailure", Away::WhileTheReplyComes, kRefused,
                            "PENGIRIMAN GAGAL", "error", true, "PENGIRIMAN GAGAL"},
                      Leave{"MenuAfterASuccess", Away::AfterThePopupShowed, nullptr,
                            "KARYA BERHASIL DIKIRIM", "success", true, "KARYA BERHASIL DIKIRIM"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
