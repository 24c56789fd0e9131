// The send of frame 1: the cover's upload, then the story's save.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/display/Widgets.h"
#include "platform/net/Http.h"
#include "platform/net/Json.h"
#include "worksheet/Compose.h"
#include "worksheet/McLkpd.h"

namespace worksheet {

namespace {
const std::string kRule(30, '=');

// `success` as the server's loose rule reads it: true, the number 1, or a text that reads
// as the number 1 ("1", " 1.0"); anything else, the text "true" among them, is no.
bool counts(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() == 1.0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        const char* p = s.c_str();
        char* end = nullptr;
        // strtod skips leading white space itself, so the loop below has the trailing kind alone
        // to pass over. " 1.0 " reads as 1 and ends at the terminator: yes. "1x" stops at the x:
        // no. "true" leaves end at p: no.
        double d = std::strtod(p, &end);
        if (end == p) return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
        return *end == '\0' && d == 1.0;
    }
    return false;
}

bool has(const nlohmann::json& reply, const char* key) {
    // The order matters: operator[] on a const json must not be asked for a key that is absent. A
    // key whose value is null counts as absent.
    return reply.is_object() && reply.contains(key) && !reply[key].is_null();
}

// A refusal's reason: the reply's `error` when it has one, else the built-in message;
// cut to what a popup shows, or whole for the debug log (which keeps its beginning).
std::string reason(const nlohmann::json& reply, const char* builtIn, size_t maxChars) {
    return has(reply, "error") ? rt::jsonText(reply["error"], maxChars) : builtIn;
}

// Parses a reply; throws with the parser's message when it is not JSON.
nlohmann::json parseReply(const std::string& text) {
    // The exception goes to the catch blocks of uploadSelesai and kirimSelesai, which log the raw
    // reply beside the message.
    rt::JsonResult r = rt::parseJson(text);
    if (!r.ok) throw std::runtime_error(r.error);
    return r.value;
}

std::string textOfField(McLkpd& clip, const char* name) {
    // A field missing from the clip gives an empty text, and the save goes on with it.
    auto* tf = clip.objAs<rt::TextField>(name);
    return tf ? tf->textUtf8() : std::string();
}
}  // namespace

// Starts a chain of events: the upload ends in uploadSelesai, which calls simpanData, whose
// request ends in kirimSelesai. The cover goes first because the save needs the file name that the
// server gives it. sedangKirim is set once the form has passed, so a refused form leaves the
// button as it was, and a second tap during a send does nothing.
void Compose::kirimCerita(rt::Event&) {
    if (m_clip.sedangKirim) return;
    if (!validasiForm()) return;
    m_clip.sedangKirim = true;
    setKirimEnabled(false);
    m_clip.tampilPopupKirim("MENGIRIM KARYA",
                            "Mohon tunggu...\n\nCover dan karya sedang dikirim ke server.",
                            "loading");
    m_clip.log(kRule);
    m_clip.log("MULAI PENGIRIMAN KARYA");
    m_clip.log(kRule);
    m_clip.log("File: " + fileRef->name());
    m_clip.log("Mulai upload cover...");
    // A second hold on the file: if a late preview failure makes forgetCover replace fileRef
    // during the send, the upload and its handlers still belong to the file being sent.
    m_uploading = fileRef;
    unbindUpload();
    m_uploadSelesai = m_uploading->bind(m_clip.player(), rt::fileev::uploadData, "uploadSelesai",
                                        handler(&Compose::uploadSelesai));
    m_uploadError = m_uploading->bind(m_clip.player(), rt::fileev::uploadError, "uploadError",
                                      handler(&Compose::uploadError));
    // startUpload throws when there is no network client. The bindings, the file and the send are
    // then undone here, without waiting for an event.
    try {
        startUpload();
    } catch (const std::exception& e) {
        m_clip.log(std::string("ERROR memulai upload: ") + e.what());
        unbindUpload();
        m_uploading = nullptr;
        sendFailed("UPLOAD GAGAL", "Proses upload tidak dapat dimulai.\n\nSilakan coba kembali.");
    }
}

void Compose::uploadSelesai(rt::Event& e) {
    unbindUpload();
    m_uploading = nullptr;
    m_clip.log("Response upload: " + e.text);
    try {
        nlohmann::json reply = parseReply(e.text);
        // Both are needed: a success without a file name counts as a refusal, because the story
        // would have no cover to name.
        if (reply.is_object() && reply.contains("success") && counts(reply["success"]) &&
            has(reply, "filename")) {
            // Sent back with the story as it came: a name, not a text on show.
            coverFileName = rt::jsonText(reply["filename"], rt::kWholeText);
            m_clip.log("Upload cover berhasil.");
            m_clip.log("Filename server: " + coverFileName);
            // Only the "loading" popup of this send is rewritten; anything else on show
            // stays as it is.
            if (m_clip.popupKirim && m_clip.popupKirimMode == "loading")
                m_clip.setPopupMessage(
                    "Cover berhasil dikirim.\n\nSekarang karya sedang disimpan...");
            // Called inside this try, but simpanData catches its own errors, so a save that cannot
            // start is not reported as a bad upload reply.
            simpanData();
            return;
        }
        const char* builtIn = "Cover gagal dikirim ke server.";
        m_clip.log("ERROR upload dari server: " + reason(reply, builtIn, rt::kWholeText));
        sendFailed("UPLOAD COVER GAGAL",
                   reason(reply, builtIn, rt::kShownChars) + "\n\nSilakan coba kembali.");
    } catch (const std::exception& ex) {
        m_clip.log(std::string("ERROR parsing JSON upload: ") + ex.what());
        m_clip.log("RAW RESPONSE: " + e.text);
        sendFailed("UPLOAD GAGAL", "Respons server tidak dapat diproses.\n\nSilakan coba kembali.");
    }
}

void Compose::uploadError(rt::Event& e) {
    unbindUpload();
    m_uploading = nullptr;
    m_clip.log("ERROR upload cover: " + e.text);
    sendFailed("UPLOAD COVER GAGAL",
               "Cover belum berhasil dikirim.\n\nPeriksa koneksi internet lalu coba kembali.");
}

void Compose::simpanData() {
    m_clip.log("Mulai menyimpan cerita...");
    try {
        // The fields are read now, after the upload, so the save carries their text at this moment
        // and not at the tap. cover_url holds the file name from the upload's reply.
        startSave({{"user", textOfField(m_clip, "txtUser")},
                   {"nama_sekolah", textOfField(m_clip, "txtNamaSekolah")},
                   {"nama_kelompok", textOfField(m_clip, "txtNamaKelompok")},
                   {"nama_anggota", textOfField(m_clip, "txtAnggota")},
                   {"judul_cerita", textOfField(m_clip, "txtJudul")},
                   {"isi_cerita", textOfField(m_clip, "txtIsi")},
                   {"cover_url", coverFileName}});
    } catch (const std::exception& ex) {
        m_clip.log(std::string("ERROR memulai save: ") + ex.what());
        // startSave may have bound and stored its request before it threw, as when client() finds
        // no network; those handlers must go before the next try.
        dropSaveRequest();
        sendFailed("PENYIMPANAN GAGAL",
                   "Proses penyimpanan tidak dapat dimulai.\n\nSilakan coba kembali.");
    }
}

void Compose::kirimSelesai(rt::Event& e) {
    dropSaveRequest();
    m_clip.log("Response save: " + e.text);
    try {
        nlohmann::json reply = parseReply(e.text);
        if (reply.is_object() && reply.contains("success") && counts(reply["success"])) {
            m_clip.log(kRule);
            m_clip.log("KARYA BERHASIL DIKUMPULKAN");
            if (has(reply, "id")) m_clip.log("ID: " + rt::jsonText(reply["id"], rt::kWholeText));
            if (has(reply, "status"))
                m_clip.log("STATUS: " + rt::jsonText(reply["status"], rt::kWholeText));
            m_clip.log(kRule);
            // The send button stays disabled: this story has been sent.
            m_clip.sedangKirim = false;
            std::string message = "Karya Anda telah berhasil dikirim.";
            if (has(reply, "id")) message += "\n\nNomor karya: " + rt::jsonText(reply["id"]);
            message +=
                "\n\nKarya akan tampil di Galeri Karya setelah proses moderasi.\n\nTekan OK "
                "untuk melihat galeri.";
            m_clip.tampilPopupKirim("KARYA BERHASIL DIKIRIM", message, "success");
            return;
        }
        const char* builtIn = "Karya belum berhasil disimpan.";
        m_clip.log("ERROR save dari server: " + reason(reply, builtIn, rt::kWholeText));
        sendFailed("PENGIRIMAN GAGAL",
                   reason(reply, builtIn, rt::kShownChars) + "\n\nSilakan coba kembali.");
    } catch (const std::exception& ex) {
        m_clip.log(std::string("ERROR parsing JSON save: ") + ex.what());
        m_clip.log("RAW RESPONSE: " + e.text);
        sendFailed("PENGIRIMAN GAGAL",
                   "Respons server tidak dapat diproses.\n\nSilakan coba kembali.");
    }
}

// Serves both ioError and securityError. The cover has reached the server by now, but a new send
// uploads it again, since kirimCerita starts with the upload.
void Compose::simpanError(rt::Event& e) {
    dropSaveRequest();
    m_clip.log("ERROR simpan cerita: " + e.text);
    sendFailed("PENYIMPANAN GAGAL",
               "Karya belum berhasil disimpan.\n\nPeriksa koneksi internet lalu coba kembali.");
}

// The shared end of a failed send, called after the handlers of the failed step have been
// released.
void Compose::sendFailed(const std::string& title, const std::string& message) {
    m_clip.tampilPopupKirim(title, message, "error");
    resetKirim();
}

void Compose::unbindUpload() {
    m_uploadSelesai.release();
    m_uploadError.release();
}

// A missing context or net throws instead of giving the caller null; the try blocks of kirimCerita
// and simpanData turn that into a popup.
rt::HttpClient& Compose::client() const {
    auto* r = m_clip.context();
    if (!r || !r->net()) throw std::runtime_error("no connection to the server is available");
    return *r->net();
}

void Compose::startUpload() {
    m_uploading->upload(client(), uploadURL, "file", {{"filename", m_uploading->name()}});
}

void Compose::startSave(const rt::Form& fields) {
    auto request = rt::HttpRequest::postForm(saveURL, fields);
    rt::Context& ctx = m_clip.player();
    m_saveBindings[0] =
        request->bind(ctx, rt::ev::complete, "kirimSelesai", handler(&Compose::kirimSelesai));
    // A refused connection ends the send like a failed one: the "loading" popup has no OK.
    m_saveBindings[1] =
        request->bind(ctx, rt::ev::ioError, "simpanError", handler(&Compose::simpanError));
    m_saveBindings[2] =
        request->bind(ctx, rt::ev::securityError, "simpanError", handler(&Compose::simpanError));
    // Stored before start(): if a failure is reported from inside that call, simpanError runs
    // dropSaveRequest, which does nothing while m_saveRequest is null and would leave the handlers
    // bound.
    m_saveRequest = request;
    client().start(request);
}

void Compose::dropSaveRequest() {
    if (!m_saveRequest) return;
    // This share keeps the request alive while its handlers are released, even when it is dropped
    // from inside one of its own events. With the member cleared first, a second call returns at
    // once.
    auto request = m_saveRequest;
    m_saveRequest = nullptr;
    for (rt::Binding& b : m_saveBindings) b.release();
}

}  // namespace worksheet
