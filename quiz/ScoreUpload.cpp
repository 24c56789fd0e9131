/*
 * Sends a quiz result to the server and shows the pupil how it went, once for the diagnostic quiz
 * and once for the evaluation quizzes. Both uploads run the same UploadChain code and differ by
 * their row in uploadChains(). A tap on the send button opens a confirmation, its OK posts the
 * form, and the reply or failure ends in a result popup; OK on a success popup leads on to the end
 * screen. The address, the guard and the confirmation slot live in ScoreUploads and are reached by
 * reference, so setEndpoint must have run before a request is posted.
 */
#include "quiz/ScoreUpload.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/MainMC.h"
#include "app/SendPopup.h"
#include "platform/display/Widgets.h"
#include "platform/net/Json.h"
#include "quiz/QuizEngine.h"

namespace lesson::quiz {

namespace {

const std::string kRow(30, '=');

const char* const kTitleSent = "Nilai Terkirim";
const char* const kTitleFailed = "Pengiriman Gagal";
const char* const kTitleConfirm = "Konfirmasi Nilai";

// The pointer separates two cases that the callers treat differently: nullptr means the name is no
// identity field and is to be read as a number, while a pointer to an empty optional means an
// identity that is not set yet.
const std::optional<std::string>* identityField(const MainMC& root, const std::string& field) {
    if (field == "hasil_nis") return &root.hasil_nis;
    if (field == "hasil_nama") return &root.hasil_nama;
    if (field == "hasil_kelas") return &root.hasil_kelas;
    if (field == "hasil_sekolah") return &root.hasil_sekolah;
    return nullptr;
}

std::string numberField(const MainMC& root, const std::string& field) {
    double v = scoreField(root, field);
    return field == "hasil_rata2" ? averageText(v) : scoreText(v);
}

// Line breaks go between lines, not after the last one. An empty entry in the list therefore makes
// a blank line: "A", "", "B" becomes "A", an empty line and "B".
std::string joined(const std::vector<std::string>& lines,
                   const std::function<std::string(const std::string&)>& value) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += fill(lines[i], value);
    }
    return out;
}

// `error` of a refusal, when it may replace the built-in message: present and neither
// null, false, 0 nor the empty text.
std::optional<std::string> usableError(const nlohmann::json& reply) {
    // The key is looked up before it is read, because operator[] on a const json object has no
    // defined result for a missing key.
    if (!reply.is_object() || !reply.contains("error")) return std::nullopt;
    const nlohmann::json& e = reply["error"];
    // The comparisons respect the JSON type, so the text "0" or the value true still counts as a
    // usable error; the number 0 does not.
    if (e.is_null() || e == false || (e.is_number() && e == 0) || e == "") return std::nullopt;
    return rt::jsonText(e);
}

}  // namespace

// Halves round away from zero: 66.5 gives "67" and 66.4 gives "66".
std::string scoreText(double v) {
    return std::to_string(std::llround(v));
}

// Scores of 80, 60 and 60 average 66.666..., which gives "66.67". snprintf cuts a longer text to
// the buffer instead of writing past it.
std::string averageText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string shownField(const MainMC& root, const std::string& field) {
    if (auto* id = identityField(root, field)) return id->value_or("-");
    return numberField(root, field);
}

std::string sentField(const MainMC& root, const std::string& field) {
    if (auto* id = identityField(root, field)) return id->value_or("");
    return numberField(root, field);
}

// clang-format off
const std::vector<UploadChainSpec>& uploadChains() {
    // Being static, the table outlives the call, which the chains need because they keep
    // references to its rows. The order of the rows matters too: ScoreUploads picks them by
    // position. Each path begins with a slash, since setEndpoint joins it to the base address as
    // it is.
    static const std::vector<UploadChainSpec> table = {
        {
            .suffix = "",
            .recapScreen = "rekap_nilai1",
            .endpointField = "API_SAVE_NILAI1",
            .path = "/server_api/nilai_cerita/save_diagnostik.php",
            .guardField = "sedangKirimNilai",
            .sendButton = "btnKirimNilai",
            .form = {{"nis", "hasil_nis"}, {"nama", "hasil_nama"}, {"kelas", "hasil_kelas"},
                     {"sekolah", "hasil_sekolah"}, {"nilai", "hasil_nilai_diag"}},
            .confirmation = {"NIS : {hasil_nis}", "Nama : {hasil_nama}", "Kelas : {hasil_kelas}",
                             "Sekolah : {hasil_sekolah}", "",
                             "Nilai Kuis Diagnostik : {hasil_nilai_diag}", "",
                             "Kirim hasil kuis diagnostik ini?"},
            .success = {"Nilai kuis diagnostik berhasil disimpan.", "", "Nama : {hasil_nama}",
                        "Nilai Diagnostik : {hasil_nilai_diag}"},
            .startLines = {kRow, "DATA POST KE SERVER", "nis     : {hasil_nis}",
                           "nama    : {hasil_nama}", "kelas   : {hasil_kelas}",
                           "sekolah : {hasil_sekolah}", "nilai   : {hasil_nilai_diag}",
                           "POST    : {POST}", kRow,
                           kRow, "MULAI KIRIM NILAI DIAGNOSTIK", "NIS: {hasil_nis}",
                           "NILAI DIAGNOSTIK: {hasil_nilai_diag}", kRow},
            .statusLabel = "HTTP STATUS SAVE NILAI DIAGNOSTIK:",
            .replyLabel = "RESPONSE SAVE NILAI DIAGNOSTIK:",
            .endScreen = "quiz_ending",
            .channelAfterMove = "channelbgkuispengantar",
            .channelEmptied = true,
        },
        {
            .suffix = "2",
            .recapScreen = "rekap_nilai",
            .endpointField = "API_SAVE_NILAI",
            .path = "/server_api/nilai_cerita/save_evaluasi.php",
            .guardField = "sedangKirimNilai2",
            .sendButton = "btnKirimNilai2",
            .form = {{"nis", "hasil_nis"}, {"nama", "hasil_nama"}, {"kelas", "hasil_kelas"},
                     {"sekolah", "hasil_sekolah"}, {"nilai_kuis4", "hasil_nilai_kuis4"},
                     {"nilai_kuis41", "hasil_nilai_kuis41"},
                     {"nilai_kuis42", "hasil_nilai_kuis42"}, {"nilai", "hasil_rata2"}},
            .confirmation = {"NIS : {hasil_nis}", "Nama : {hasil_nama}", "Kelas : {hasil_kelas}",
                             "Sekolah : {hasil_sekolah}", "", "Kuis 1 : {hasil_nilai_kuis4}",
                             "Kuis 2 : {hasil_nilai_kuis41}", "Kuis 3 : {hasil_nilai_kuis42}", "",
                             "Rata-rata : {hasil_rata2}", "", "Kirim hasil nilai ini?"},
            .success = {"Nilai berhasil disimpan.", "", "Nama : {hasil_nama}",
                        "Kuis 1 : {hasil_nilai_kuis4}", "Kuis 2 : {hasil_nilai_kuis41}",
                        "Kuis 3 : {hasil_nilai_kuis42}", "", "Rata-rata : {hasil_rata2}"},
            .startLines = {kRow, "MULAI KIRIM NILAI", "NIS: {hasil_nis}",
                           "KUIS4: {hasil_nilai_kuis4}", "KUIS41: {hasil_nilai_kuis41}",
                           "KUIS42: {hasil_nilai_kuis42}", "RATA2: {hasil_rata2}", kRow},
            .statusLabel = "HTTP STATUS SAVE NILAI:",
            .replyLabel = "RESPONSE SAVE NILAI:",
            .endScreen = "kuis5",
            .channelAfterMove = "channelbgkuis42",
            .channelEmptied = false,
        },
    };
    return table;
}
// clang-format on

// ---- one chain ------------------------------------------------------------------------

UploadChain::UploadChain(MainMC& root, const UploadChainSpec& spec, std::string& endpoint,
                         bool& guard, std::shared_ptr<rt::DisplayObject>& popupSlot)
    : m_root(root), m_spec(spec), m_endpoint(endpoint), m_guard(guard), m_popupSlot(popupSlot) {}

void UploadChain::setEndpoint() {
    m_endpoint = m_root.settings().serverBase + m_spec.path;
}

// Changes just the button's look and its response to the mouse; the guard is separate and is what
// konfirmasiKirimNilai and prosesKirimNilai test. If the button is not found nothing happens, so
// the reply handlers can call this without a check of their own.
void UploadChain::setSendEnabled(bool on) {
    auto* b = m_root.obj(m_spec.sendButton);
    if (!b) return;
    b->mouseEnabled = on;
    b->alpha = on ? 1.0 : 0.5;
}

// Values go out as formatted text, not as stored: an average held as 66.666... is sent as "66.67",
// the same figure the pupil confirmed.
rt::Form UploadChain::form() const {
    rt::Form f;
    for (auto& [name, field] : m_spec.form) f.emplace_back(name, sentField(m_root, field));
    return f;
}

std::string UploadChain::confirmationMessage() const {
    return joined(m_spec.confirmation,
                  [this](const std::string& f) { return shownField(m_root, f); });
}

std::string UploadChain::successMessage() const {
    return joined(m_spec.success, [this](const std::string& f) { return shownField(m_root, f); });
}

// A tap during a running request is ignored. The message is built from the root's fields at this
// moment; the form itself is read later, when OK is tapped.
void UploadChain::konfirmasiKirimNilai() {
    if (m_guard) return;
    tampilPopupKonfirmasiNilai(kTitleConfirm, confirmationMessage());
}

std::shared_ptr<rt::DisplayObject> UploadChain::makePopup(const std::string& title,
                                                          const std::string& message) {
    std::shared_ptr<rt::DisplayObject> popup = makeSendPopup(m_root.library(), title, message);
    showSendPopup(m_root, popup, &m_root.runtime().stage());
    return popup;
}

void UploadChain::tampilPopupKonfirmasiNilai(const std::string& title, const std::string& message) {
    // The slot is shared by both chains, so a confirmation left open by either one is taken down
    // before the new one is put in its place.
    if (m_popupSlot && m_popupSlot->onStage()) m_popupSlot->removeFromParent();
    m_popupSlot = nullptr;
    m_popupSlot = makePopup(title, message);
    if (auto* ok = m_popupSlot->childByName("okBtn"))
        m_confirmOk = ok->bind(m_root.runtime(), rt::ev::tap, name("prosesKirimNilai"),
                               [this](rt::Event&) { prosesKirimNilai(); });
}

void UploadChain::prosesKirimNilai() {
    // The guard is tested again because this runs on a later tap than the one that opened the
    // confirmation. It is then set before any other step, so that a second call cannot post the
    // form twice.
    if (m_guard) return;
    m_guard = true;
    setSendEnabled(false);
    if (m_popupSlot) {
        m_confirmOk.release();
        m_popupSlot->removeFromParent();
        m_popupSlot = nullptr;
    }

    // The form is built once and used for both the request and the logged {POST} text, so the two
    // agree. The log lines use sentField as well, and an unset identity appears there as empty
    // text, not "-".
    rt::Form fields = form();
    m_loader = rt::HttpRequest::postForm(m_endpoint, fields);
    std::string body = rt::formBody(fields);
    for (const std::string& line : m_spec.startLines)
        m_root.log(fill(
            line, [&](const std::string& f) { return f == "POST" ? body : sentField(m_root, f); }));

    rt::Context& ctx = m_root.runtime();
    // The handlers are bound before the request starts, so that a report made as early as during
    // start() finds them in place.
    m_loaderBindings = {
        m_loader->bind(ctx, rt::ev::complete, name("nilaiBerhasilResponse"),
                       [this](rt::Event& e) { nilaiBerhasilResponse(e); }),
        m_loader->bind(ctx, rt::ev::ioError, name("nilaiGagalIO"),
                       [this](rt::Event& e) { nilaiGagalIO(e); }),
        m_loader->bind(ctx, rt::ev::httpStatus, name("nilaiHttpStatus"),
                       [this](rt::Event& e) { nilaiHttpStatus(e); }),
        m_loader->bind(ctx, rt::ev::securityError, name("nilaiGagalSecurity"),
                       [this](rt::Event& e) { nilaiGagalSecurity(e); }),
    };
    try {
        rt::HttpClient* client = m_root.runtime().net();
        // A missing client is turned into an exception so that it takes the same way out as a
        // failed start: the catch block undoes the guard and the button, drops the request and
        // tells the pupil why.
        if (!client) throw std::runtime_error("the app has no HTTP client");
        client->start(m_loader);
    } catch (const std::exception& e) {
        m_guard = false;
        setSendEnabled(true);
        cleanupLoaderNilai();
        tampilPopupInfoNilai(kTitleFailed,
                             std::string("Nilai belum berhasil dikirim.\n\n") + e.what(), false);
    }
}

// The status is logged and decides nothing. Whether the upload succeeded is read from the reply's
// body in nilaiBerhasilResponse.
void UploadChain::nilaiHttpStatus(rt::Event& e) {
    m_root.log(std::string(m_spec.statusLabel) + " " + std::to_string(e.code));
}

void UploadChain::nilaiBerhasilResponse(rt::Event& e) {
    // The raw reply is logged before it is parsed, so that a reply that is not valid JSON can
    // still be read in the log.
    m_root.log(m_spec.replyLabel);
    m_root.log(e.text);
    cleanupLoaderNilai();
    m_guard = false;

    rt::JsonResult parsed = rt::parseJson(e.text);
    if (!parsed.ok) {
        m_root.log("ERROR PARSE JSON: " + parsed.error);
        setSendEnabled(true);
        tampilPopupInfoNilai(kTitleFailed, "Response server tidak valid.", false);
        return;
    }
    const nlohmann::json& reply = parsed.value;
    // Success must be the JSON value true. A reply with "success": 1 or "success": "true" counts
    // as a refusal, and the type is tested first because get<bool>() throws on a value that is not
    // a boolean.
    bool success = reply.is_object() && reply.contains("success") &&
                   reply["success"].is_boolean() && reply["success"].get<bool>();
    if (success) {
        m_root.log("NILAI BERHASIL DISIMPAN");
        if (reply.contains("id") && !reply["id"].is_null())
            m_root.log("ID: " + rt::jsonText(reply["id"], rt::kWholeText));
        // The button stays disabled: this result is sent.
        tampilPopupInfoNilai(kTitleSent, successMessage(), true);
        return;
    }
    // A refusal gives the button back, so the pupil can send again. The server's own error text is
    // shown if it is usable, otherwise the built-in one.
    setSendEnabled(true);
    tampilPopupInfoNilai(kTitleFailed, usableError(reply).value_or("Server gagal menyimpan nilai."),
                         false);
}

void UploadChain::requestFailed() {
    cleanupLoaderNilai();
    m_guard = false;
    setSendEnabled(true);
}

void UploadChain::nilaiGagalIO(rt::Event& e) {
    requestFailed();
    m_root.log("IO ERROR NILAI: " + e.text);
    tampilPopupInfoNilai(kTitleFailed, "Nilai belum tersimpan.\nPeriksa koneksi lalu coba kembali.",
                         false);
}

void UploadChain::nilaiGagalSecurity(rt::Event& e) {
    requestFailed();
    m_root.log("SECURITY ERROR NILAI: " + e.text);
    tampilPopupInfoNilai(kTitleFailed, "Akses ke server ditolak.", false);
}

// Once the handlers are released, a late report of this request no longer reaches the chain. A
// second call finds no request and does nothing. The guard is not touched here; the callers in
// this chain clear it themselves.
void UploadChain::cleanupLoaderNilai() {
    if (!m_loader) return;
    for (rt::Binding& b : m_loaderBindings) b.release();
    // The client holds the request while its reports run, so it may go now.
    m_loader = nullptr;
}

// Result popups are kept in m_results and not in the shared slot, so several can be open at once,
// each with its own success flag and OK binding. The list holds them weakly and does not keep a
// popup alive.
void UploadChain::tampilPopupInfoNilai(const std::string& title, const std::string& message,
                                       bool sukses) {
    auto popup = makePopup(title, message);
    Result& result = m_results.emplace_back(Result{popup, sukses, {}});
    if (auto* ok = popup->childByName("okBtn"))
        result.ok = ok->bind(m_root.runtime(), rt::ev::tap, name("tutupPopupInfoNilai"),
                             [this](rt::Event& e) { tutupPopupInfoNilai(e); });
}

bool UploadChain::kirimSukses(const rt::DisplayObject* popup) const {
    // An expired entry locks to null, so it cannot match the popup passed by tutupPopupInfoNilai,
    // which has been checked to be non-null.
    for (const Result& r : m_results)
        if (r.popup.lock().get() == popup) return r.sukses;
    return false;
}

void UploadChain::tutupPopupInfoNilai(rt::Event& e) {
    auto* button = dynamic_cast<rt::DisplayObject*>(e.currentTarget);
    rt::DisplayObject* popup = button ? button->parent() : nullptr;
    if (!popup) return;
    // Read now, because the entry that holds the flag is erased below.
    bool sukses = kirimSukses(popup);
    // This popup's binding, taken out of the list: released below, after the others.
    rt::Binding ok;
    for (Result& r : m_results)
        if (r.popup.lock().get() == popup) ok = std::move(r.ok);
    // Entries whose popup no longer exists are swept out along with the closed one: with A
    // expired, B tapped and C still open, C alone remains.
    std::erase_if(m_results,
                  [popup](auto& r) { return r.popup.expired() || r.popup.lock().get() == popup; });
    // Held until this handler is done: the tapped button belongs to it.
    std::shared_ptr<rt::DisplayObject> keep = popup->shared_from_this();
    ok.release();
    popup->removeFromParent();
    // After a failure popup the pupil stays on the recap screen. After a success, the recap's
    // binding and any open confirmation go before the move, so that the end screen starts without
    // them.
    if (!sukses) return;
    cleanupRekapNilai();
    m_root.moveTo(m_spec.endScreen);
    m_root.channels().stop(m_spec.channelAfterMove);
    if (m_spec.channelEmptied) m_root.channels().clear(m_spec.channelAfterMove);
}

void UploadChain::cleanupRekapNilai() {
    // The handler name must match the one in the screen table that made the binding, suffix
    // included: "konfirmasiKirimNilai2" for the evaluation chain.
    m_root.unbindTap(m_spec.sendButton, name("konfirmasiKirimNilai"));
    if (m_popupSlot) {
        m_confirmOk.release();
        m_popupSlot->removeFromParent();
        m_popupSlot = nullptr;
    }
}

// Popups that have expired or have no parent are left out. The suffix keeps the chains' keys apart
// in the one object they both write to: "loaderNilai" and "loaderNilai2".
void UploadChain::report(nlohmann::json& out) const {
    nlohmann::json results = nlohmann::json::array();
    for (const Result& r : m_results)
        if (auto o = r.popup.lock(); o && o->parent())
            results.push_back({{"path", o->path()}, {"kirimSukses", r.sukses}});
    out["loaderNilai" + std::string(m_spec.suffix)] =
        m_loader ? nlohmann::json(m_loader->id()) : nlohmann::json(nullptr);
    out["popupInfoNilai" + std::string(m_spec.suffix)] = results;
}

// ---- the root's part -----------------------------------------------------------------

ScoreUploads::ScoreUploads(MainMC& root) {
    root.screens().needsSymbol(kSendPopupSymbol, "the score uploads' popup");
    const auto& specs = uploadChains();
    // The field names in a spec are plain text; the actual pairing of a chain with its address and
    // guard is made here and has to agree with them. The push order also matters, as diagnostic()
    // and evaluation() take the chains by index. Both receive the same popupKirim.
    m_chains.push_back(std::make_unique<UploadChain>(root, specs.at(0), API_SAVE_NILAI1,
                                                     sedangKirimNilai, popupKirim));
    m_chains.push_back(std::make_unique<UploadChain>(root, specs.at(1), API_SAVE_NILAI,
                                                     sedangKirimNilai2, popupKirim));
}

void ScoreUploads::report(nlohmann::json& out) const {
    out["API_SAVE_NILAI1"] = API_SAVE_NILAI1;
    out["API_SAVE_NILAI"] = API_SAVE_NILAI;
    out["sedangKirimNilai"] = sedangKirimNilai;
    out["sedangKirimNilai2"] = sedangKirimNilai2;
    out["popupKirim"] = popupKirim ? nlohmann::json(popupKirim->path()) : nlohmann::json(nullptr);
    for (auto& c : m_chains) c->report(out);
}

}  // namespace lesson::quiz
