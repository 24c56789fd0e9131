// lesson-testserver: the lesson's web server for the tests and for local trials. It answers
// every endpoint that the lesson calls, over HTTPS on 127.0.0.1, keeps what it is sent in
// a data folder (scores and stories survive a restart), and takes orders from the tests
// on /__test/... about how to answer next. Its first line on standard output is its port.
//
//   lesson-testserver --cert server.pem --key server.key --data DIR [--port N]
//                     [--moderation approved|pending]
#include <httplib.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tools/testserver/Control.h"
#include "tools/testserver/Stores.h"

namespace {

namespace fs = std::filesystem;
namespace ts = testserver;
using ojson = nlohmann::ordered_json;

// Counts the contents of a request's parts but not their headers and boundaries. The library's own
// limit is therefore set 1 MB higher, which leaves room for that overhead and lets readBody give
// the answer.
constexpr size_t kBodyLimit = 16 * 1024 * 1024;  // bytes of one request body
constexpr size_t kCoverLimit = 5242880;          // bytes of one cover, 5 MB
// Counted on the UTF-8 bytes, so a name of two-byte letters may hold 100 of them, not 200.
constexpr size_t kIdentityLimit = 200;           // bytes of one identity field
constexpr size_t kStoryTextLimit = 1024 * 1024;  // bytes of one story field

struct Options {
    std::string cert, key, data;
    int port = 0;  // 0: any free port
    // Becomes the status of each new story. With "pending" a story is stored, but listedStories
    // leaves it out.
    std::string moderation = "approved";
};

// One field or file of a request, whatever its encoding.
struct Part {
    std::string name;
    // Empty for a plain field and for form-encoded data. logRequest tells files from fields by it,
    // and uploadCover prefers it to the "filename" field when it looks for the extension.
    std::string filename;
    std::string type;
    std::string content;
};

// What readBody makes of one request. When tooBig is set, reading stopped midway and the rest is
// incomplete, so post refuses the request without using it.
struct Received {
    std::vector<Part> parts;  // in the order sent
    // Any body that is not multipart is kept here, also one of another type, for which parts stays
    // empty.
    std::string body;         // the raw body of a form-encoded request
    bool tooBig = false;
    // With duplicate names the first part sent wins. The pointer leads into parts, so it holds
    // only while that vector is neither changed nor destroyed.
    const Part* find(const std::string& name) const {
        for (auto& p : parts)
            if (p.name == name) return &p;
        return nullptr;
    }
};

// Writes compact JSON. Bytes that are not valid UTF-8 become the replacement character instead of
// raising an exception, which matters for the request log, since that takes in fields before
// validate has seen them.
std::string dumpJson(const ojson& j) {
    return j.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

void replyJson(httplib::Response& res, int status, const ojson& j) {
    res.status = status;
    res.set_content(dumpJson(j), "application/json; charset=utf-8");
}

// Only fills in the response. Callers return straight after it, because a later replyJson would
// replace the refusal.
void refuse(httplib::Response& res, int status, const std::string& error) {
    replyJson(res, status, {{"success", false}, {"error", error}});
}

// Decodes one name or value of a form. A percent sign without two hex digits after it is kept as
// it stands: "a%20b+c%" gives "a b c%", where %20 is 2 * 16 + 0 = 32, a space.
std::string urlDecode(const std::string& s) {
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits at each "&" and then at the first "=" of a pair. For "a=1&&b&c=x=y" it gives a with "1",
// b with an empty value and c with "x=y"; the empty pair is skipped. An empty body gives no parts,
// as start moves past the end after one pass.
std::vector<Part> parseForm(const std::string& body) {
    std::vector<Part> parts;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // The split comes before the decoding, so an escaped %26 or %3D stays inside its name
            // or value and is not taken for a separator.
            size_t eq = pair.find('=');
            Part p;
            p.name = urlDecode(pair.substr(0, eq));
            if (eq != std::string::npos) p.content = urlDecode(pair.substr(eq + 1));
            parts.push_back(std::move(p));
        }
        start = end + 1;
    }
    return parts;
}

// Reads the body through the library's content reader, which has no limit of its own on
// form-encoded bodies (long stories are welcome), and splits it into parts.
Received readBody(const httplib::Request& req, const httplib::ContentReader& reader) {
    Received in;
    size_t total = 0;
    if (req.is_multipart_form_data()) {
        reader(
            [&](const httplib::MultipartFormData& h) {
                // The header of a part comes before its data, so the data callback can append to
                // the last part. Large contents may arrive in several pieces.
                in.parts.push_back({h.name, h.filename, h.content_type, {}});
                return true;
            },
            [&](const char* data, size_t len) {
                total += len;
                // The assignment yields true and its negation false, which tells the reader to
                // stop. The piece that crosses the limit is not stored.
                if (total > kBodyLimit) return !(in.tooBig = true);
                if (!in.parts.empty()) in.parts.back().content.append(data, len);
                return true;
            });
    } else {
        reader([&](const char* data, size_t len) {
            total += len;
            if (total > kBodyLimit) return !(in.tooBig = true);
            in.body.append(data, len);
            return true;
        });
        // Searching backwards from position 0 is a test for a prefix, so a type followed by ";
        // charset=UTF-8" is also accepted.
        if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            in.parts = parseForm(in.body);
    }
    return in;
}

// Lets the JSON library judge: in its default strict mode dump throws a type_error on a string
// that is not valid UTF-8. The text it produces is thrown away.
bool validUtf8(const std::string& s) {
    try {
        (void)nlohmann::json(s).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// Serves to recognise blank input. The values themselves are stored with the spaces they came
// with.
std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The time is UTC, as the final Z says. Its 20 characters and the terminator fit in the 32 bytes.
std::string nowIso() {
    std::time_t t = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    return buf;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char may hold for bytes above 127,
    // hence the cast to unsigned char.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Takes what follows the last dot, in lower case: "karya.kelas.JPG" gives "jpg". A name without a
// dot, or with one at its end, gives an empty string.
std::string extensionOf(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lower(name.substr(dot + 1));
}

// The fallback covers both jpg and jpeg. Together with png these are the extensions uploadCover
// lets into the store.
std::string imageType(const std::string& name) {
    return extensionOf(name) == "png" ? "image/png" : "image/jpeg";
}

// Goes character by character into a new string, so the ampersands it writes are not escaped a
// second time.
std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Route patterns are regular expressions, and this makes a path match only itself. "/a.php"
// becomes "/a\.php"; unescaped, the dot would accept any character there.
std::string exactPath(const std::string& path) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(path, special, R"(\$&)");
}

// The placeholder cover: a grey card with a sun and two hills, drawn at start.
std::string drawNoImage() {
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(QColor(0xE4, 0xEA, 0xEC));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC3, 0xCD, 0xD1));
    p.drawEllipse(QPoint(220, 80), 28, 28);
    p.setBrush(QColor(0xA9, 0xB6, 0xBB));
    p.drawPolygon(QPolygon({QPoint(40, 200), QPoint(130, 100), QPoint(220, 200)}));
    p.setBrush(QColor(0x95, 0xA4, 0xAA));
    p.drawPolygon(QPolygon({QPoint(140, 200), QPoint(210, 130), QPoint(280, 200)}));
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    // The buffer writes into bytes, which therefore holds the finished PNG once save returns.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes.toStdString();
}

enum class Rule { Text, WholeScore, AverageScore, CoverName };
struct Field {
    const char* name;
    Rule rule;
    // Only Rule::Text looks at the limit; the patterns of the score rules bound their own length,
    // and a cover name must exist in the store.
    size_t limit = kIdentityLimit;  // bytes
};

// Checks the fields in order; returns the first fault, as the lesson would show it.
std::string validate(const Received& in, const std::vector<Field>& fields,
                     const ts::CoverStore& covers) {
    static const std::regex whole(R"([0-9]{1,3})");
    static const std::regex average(R"([0-9]{1,3}\.[0-9]{2})");
    for (auto& f : fields) {
        const Part* p = in.find(f.name);
        std::string name = f.name;
        // A missing field is a fault under each rule. A story without a cover must still send
        // cover_url, with an empty value.
        if (!p) return "Data tidak lengkap: " + name + " wajib diisi.";
        const std::string& v = p->content;
        // Comes before the rules, so that text which JSON could not hold is turned away before a
        // record is made of it.
        if (!validUtf8(v)) return "Data tidak valid: " + name + ".";
        switch (f.rule) {
            case Rule::Text:
                if (trimmed(v).empty()) return "Data tidak lengkap: " + name + " wajib diisi.";
                if (v.size() > f.limit) return "Data terlalu panjang: " + name + ".";
                break;
            case Rule::WholeScore:
                // The pattern is tested first, so stoi sees one to three digits and can neither
                // throw nor overflow. "7", "007" and "100" pass; "101", "-1" and an empty value do
                // not.
                if (!std::regex_match(v, whole) || std::stoi(v) > 100)
                    return "Nilai tidak valid: " + name + ".";
                break;
            case Rule::AverageScore:
                // Exactly two decimals are required: "85.50" and "100.00" pass, "85.5" and "85"
                // fail on the pattern and "100.01" fails on the range.
                if (!std::regex_match(v, average) || std::stod(v) > 100.0)
                    return "Nilai tidak valid: " + name + ".";
                break;
            case Rule::CoverName:
                // An empty value means a story without a cover. Otherwise the name must be in the
                // cover store, as is the one uploadCover sends back.
                if (!v.empty() && !covers.exists(v)) return "Cover tidak ditemukan di server.";
                break;
        }
    }
    return {};
}

// Call it only after validate has returned no fault for the same fields, since the result of find
// is used without a test. Scores stay text, so a sent 85 is stored as "85", and parts outside the
// list are left out.
ojson recordOf(const Received& in, const std::vector<Field>& fields) {
    ojson r = ojson::object();
    for (auto& f : fields) r[f.name] = in.find(f.name)->content;
    return r;
}

// Ties the HTTPS server to the stores and to the tests' orders. A lesson request passes through
// post or get, which count it, may drop it and hand it to serve; serve logs it, applies an order
// if one waits, and otherwise runs the endpoint given in routes. The routes capture this, so the
// object has to stay where it is while the server runs.
class Server {
public:
    explicit Server(const Options& o)
        : m_options(o),
          m_svr(o.cert.c_str(), o.key.c_str()),
          m_diagnostik(fs::path(o.data) / "diagnostik.json"),
          m_evaluasi(fs::path(o.data) / "evaluasi.json"),
          m_cerita(fs::path(o.data) / "cerita.json"),
          m_covers(fs::path(o.data) / "covers"),
          m_noImage(drawNoImage()) {
        // Found out here, before any port is bound; main reports the exception and exits with 1.
        if (!m_svr.is_valid()) throw std::runtime_error("the certificate or key cannot be used");
        m_svr.set_payload_max_length(kBodyLimit + 1024 * 1024);
        routes();
    }

    // Returns the bound port, or -1 when binding fails. Binding is apart from listening so that
    // main can announce the port in between, which it must do when the system picked the number.
    int bind() {
        if (m_options.port > 0)
            return m_svr.bind_to_port("127.0.0.1", m_options.port) ? m_options.port : -1;
        return m_svr.bind_to_any_port("127.0.0.1");
    }
    void listen() { m_svr.listen_after_bind(); }

private:
    using Endpoint =
        std::function<void(const Received&, const httplib::Request&, httplib::Response&)>;

    // Fields are kept as pairs in a list, not as keys of an object, so repeated names and the
    // order sent survive. Of an uploaded file only the size is logged, not the bytes.
    void logRequest(const httplib::Request& req, const Received& in) {
        ojson fields = ojson::array();
        ojson files = ojson::array();
        for (auto& p : in.parts) {
            if (req.is_multipart_form_data() && !p.filename.empty())
                files.push_back({{"field", p.name},
                                 {"filename", p.filename},
                                 {"type", p.type},
                                 {"size", p.content.size()}});
            else
                fields.push_back(ojson::array({p.name, p.content}));
        }
        ojson e = {{"method", req.method},
                   {"path", req.path},
                   {"type", req.get_header_value("Content-Type")},
                   {"fields", fields}};
        if (!files.empty()) e["files"] = files;
        if (!in.body.empty()) e["body"] = in.body;
        if (!req.params.empty()) {
            ojson query = ojson::array();
            for (auto& [name, value] : req.params) query.push_back(ojson::array({name, value}));
            e["query"] = query;
        }
        m_control.logRequest(std::move(e));
    }

    // Runs an endpoint, unless the tests ordered another answer for its path.
    void serve(const std::string& path, const Received& in, const httplib::Request& req,
               httplib::Response& res, const Endpoint& endpoint) {
        // Logging comes before the order is looked up, so a request that is then dropped or
        // stalled is still found in the log.
        logRequest(req, in);
        auto o = m_control.take(path);
        if (!o) return endpoint(in, req, res);
        // The body has been read but the endpoint has not run, so the client loses the connection
        // and nothing is stored.
        if (o->mode == "dropAfterRead") return ts::dropConnection(req);
        if (o->mode == "stall") {
            // This request's thread stays in the call until m_control lets it go. The connection
            // is then dropped, again without running the endpoint.
            m_control.stall(req);
            return ts::dropConnection(req);
        }
        // Only the normal mode waits here. The slow mode hands the same delayMs to sendSlowly
        // further down.
        if (o->mode == "normal" && o->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(o->delayMs));
        // An ordered body replaces the endpoint, so nothing is stored. Without one the endpoint
        // does its work and only its status is changed: a save ordered to answer 500 still leaves
        // its record in the store.
        if (o->body) {
            res.status = o->status.value_or(200);
            res.set_content(*o->body, o->type);
        } else {
            endpoint(in, req, res);
            if (o->status) res.status = *o->status;
        }
        if (o->location) res.set_header("Location", *o->location);
        // The slow and close modes come last because they send the response as it stands, with the
        // ordered status, body and location already in it.
        if (o->mode == "slow") ts::sendSlowly(res, o->chunks, o->delayMs);
        if (o->mode == "close")
            ts::replyAndClose(req, res.status, res.get_header_value("Content-Type"), res.body,
                              o->closeNotify);
    }

    // A drop ordered for the path resets the connection before the request's body is read.
    bool droppedAtOnce(const std::string& path, const httplib::Request& req) {
        // Asks for a drop and nothing else; the other modes are dealt with in serve, after the
        // body has been read.
        if (!m_control.takeIf(path, "drop")) return false;
        // The entry has no fields because the body is still unread; "dropped" marks it as such a
        // request.
        m_control.logRequest({{"method", req.method},
                              {"path", req.path},
                              {"type", req.get_header_value("Content-Type")},
                              {"dropped", true}});
        ts::dropConnection(req);
        return true;
    }

    void post(const std::string& path, Endpoint endpoint) {
        m_svr.Post(exactPath(path),
                   [this, path, endpoint](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
                       // Comes first, so dropped and oversized requests are counted as well.
                       m_control.countRequest(path);
                       if (droppedAtOnce(path, req)) return;
                       Received in = readBody(req, reader);
                       // Ends before serve, so an oversized request is not in the log and does not
                       // use up an order waiting for its path.
                       if (in.tooBig) return refuse(res, 413, "Data terlalu besar.");
                       serve(path, in, req, res, endpoint);
                   });
    }

    // The pattern is a regular expression, while counts and orders go by the path actually asked
    // for. Each cover name thus has its own count and its own orders.
    void get(const std::string& pattern, Endpoint endpoint) {
        m_svr.Get(pattern, [this, endpoint](const httplib::Request& req, httplib::Response& res) {
            m_control.countRequest(req.path);
            if (droppedAtOnce(req.path, req)) return;
            serve(req.path, Received{}, req, res, endpoint);
        });
    }

    void saveScores(const Received& in, httplib::Response& res, const std::vector<Field>& fields,
                    ts::RecordStore& store) {
        std::string fault = validate(in, fields, m_covers);
        if (!fault.empty()) return refuse(res, 400, fault);
        ojson record = recordOf(in, fields);
        // Added after the checked fields, so the time comes from the server's clock and not from
        // the request.
        record["diterima"] = nowIso();
        int64_t id = store.add(std::move(record));
        replyJson(res, 200,
                  {{"success", true}, {"id", id}, {"message", "Nilai berhasil disimpan."}});
    }

    void uploadCover(const Received& in, httplib::Response& res) {
        const Part* file = in.find("file");
        if (!file) return refuse(res, 400, "File cover tidak ada.");
        const Part* name = in.find("filename");
        if (!name || trimmed(name->content).empty())
            return refuse(res, 400, "Nama file wajib diisi.");
        // The uploaded file's own name decides, and the "filename" field counts only when the
        // upload carries none. The extension also decides the type under which imageType later
        // serves the cover.
        std::string ext = extensionOf(file->filename.empty() ? name->content : file->filename);
        if (ext != "png" && ext != "jpg" && ext != "jpeg")
            return refuse(res, 400, "Jenis file tidak didukung (hanya JPG, JPEG, PNG).");
        if (file->content.empty()) return refuse(res, 400, "File cover kosong.");
        // The limit itself is allowed: 5242880 bytes pass and 5242881 are refused.
        if (file->content.size() > kCoverLimit)
            return refuse(res, 400, "Ukuran file melebihi 5 MB.");
        // The store chooses the final name. The lesson needs it from the reply, because saveStory
        // accepts a cover_url only if the store knows it.
        std::string stored = m_covers.add(file->content, ext);
        replyJson(res, 200, {{"success", true}, {"filename", stored}});
    }

    void saveStory(const Received& in, httplib::Response& res) {
        // Faults are reported in this order, one at a time. The member names and the story itself
        // may take 1 MB each; the other texts keep the limit of 200 bytes.
        static const std::vector<Field> fields = {
            {"user", Rule::Text},          {"nama_sekolah", Rule::Text},
            {"nama_kelompok", Rule::Text}, {"nama_anggota", Rule::Text, kStoryTextLimit},
            {"judul_cerita", Rule::Text},  {"isi_cerita", Rule::Text, kStoryTextLimit},
            {"cover_url", Rule::CoverName}};
        std::string fault = validate(in, fields, m_covers);
        if (!fault.empty()) return refuse(res, 400, fault);
        ojson record = recordOf(in, fields);
        // Set by the server's option. A "status" sent by the client never gets here, since
        // recordOf copies only the listed fields.
        record["status"] = m_options.moderation;
        record["dibuat"] = nowIso();
        int64_t id = m_cerita.add(std::move(record));
        replyJson(res, 200, {{"success", true}, {"id", id}, {"status", m_options.moderation}});
    }

    // The approved stories, newest first.
    ojson listedStories() const {
        ojson all = m_cerita.all();
        ojson out = ojson::array();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->value("status", "") == "approved") out.push_back(*it);
        return out;
    }

    void routes() {
        post("/server_api/nilai_cerita/save_diagnostik.php",
             [this](const Received& in, const httplib::Request&, httplib::Response& res) {
                 saveScores(in, res,
                            {{"nis", Rule::Text},
                             {"nama", Rule::Text},
                             {"kelas", Rule::Text},
                             {"sekolah", Rule::Text},
                             {"nilai", Rule::WholeScore}},
                            m_diagnostik);
             });
        post("/server_api/nilai_cerita/save_evaluasi.php",
             [this](const Received& in, const httplib::Request&, httplib::Response& res) {
                 // The three quiz scores are whole numbers, while "nilai" needs two decimals. It
                 // is stored as sent and not worked out again from the other three.
                 saveScores(in, res,
                            {{"nis", Rule::Text},
                             {"nama", Rule::Text},
                             {"kelas", Rule::Text},
                             {"sekolah", Rule::Text},
                             {"nilai_kuis4", Rule::WholeScore},
                             {"nilai_kuis41", Rule::WholeScore},
                             {"nilai_kuis42", Rule::WholeScore},
                             {"nilai", Rule::AverageScore}},
                            m_evaluasi);
             });
        post("/server_api/cerita/upload_cover.php",
             [this](const Received& in, const httplib::Request&, httplib::Response& res) {
                 uploadCover(in, res);
             });
        post("/server_api/cerita/save_cerita.php",
             [this](const Received& in, const httplib::Request&, httplib::Response& res) {
                 saveStory(in, res);
             });
        get(exactPath("/server_api/cerita/get_cerita.php"),
            [this](const Received&, const httplib::Request&, httplib::Response& res) {
                replyJson(res, 200, listedStories());
            });
        get(R"(/server_api/cerita/uploads/cover/([^/]*))",
            [this](const Received&, const httplib::Request& req, httplib::Response& res) {
                // The group in the pattern admits no slash, so the name is a single segment of the
                // path.
                std::string name = req.matches[1];
                // Answered from memory before the store is asked, so it works with an empty data
                // folder.
                if (name == "no-image.png") return res.set_content(m_noImage, "image/png");
                if (auto bytes = m_covers.read(name))
                    return res.set_content(*bytes, imageType(name));
                res.status = 404;
                res.set_content("Cover tidak ditemukan.", "text/plain; charset=utf-8");
            });
        get("/", [this](const Received&, const httplib::Request&, httplib::Response& res) {
            std::string html =
                "<!DOCTYPE html>\n<html lang=\"id\"><head><meta charset=\"utf-8\">"
                "<title>Galeri Karya</title></head><body>\n<h1>Galeri Karya</h1>\n"
                "<section id=\"galeri\"><ul>\n";
            // The page uses the same selection as get_cerita.php. Titles and names come from
            // requests, so they are escaped to show as text and not act as markup.
            for (auto& s : listedStories())
                html += "<li><b>" + htmlEscape(s.value("judul_cerita", "")) + "</b> — " +
                        htmlEscape(s.value("nama_kelompok", "")) + ", " +
                        htmlEscape(s.value("nama_sekolah", "")) + "</li>\n";
            html += "</ul></section>\n</body></html>\n";
            res.set_content(html, "text/html; charset=utf-8");
        });

        // The tests' control, on this server only.
        m_svr.Post("/__test/next", [this](const httplib::Request& req, httplib::Response& res) {
            try {
                auto j = nlohmann::json::parse(req.body);
                std::string path = j.at("path").get<std::string>();
                if (path.empty() || path[0] != '/') throw std::runtime_error("path starts with /");
                // The path has to be written exactly as serve looks it up, without the host.
                // Faulty JSON or a missing member throws before this line, so nothing is queued
                // and the test gets a 400 with the reason.
                m_control.push(path, ts::Override::fromJson(j));
                replyJson(res, 200, {{"ok", true}});
            } catch (const std::exception& e) {
                replyJson(res, 400, {{"ok", false}, {"error", e.what()}});
            }
        });
        m_svr.Post("/__test/release", [this](const httplib::Request&, httplib::Response& res) {
            // Arrives on another of the library's threads than the stalled requests, which are
            // still occupying theirs.
            m_control.releaseStalls();
            replyJson(res, 200, {{"ok", true}});
        });
        m_svr.Post("/__test/reset", [this](const httplib::Request&, httplib::Response& res) {
            // Clears the control's state and leaves the stores as they are, so saved records and
            // covers outlive a reset.
            m_control.reset();
            replyJson(res, 200, {{"ok", true}});
        });
        m_svr.Get("/__test/store", [this](const httplib::Request&, httplib::Response& res) {
            // Unlike get_cerita.php, this shows pending stories too, and in the order the store
            // keeps them.
            replyJson(res, 200,
                      {{"diagnostik", m_diagnostik.all()},
                       {"evaluasi", m_evaluasi.all()},
                       {"cerita", m_cerita.all()},
                       {"covers", m_covers.list()}});
        });
        m_svr.Get("/__test/counts", [this](const httplib::Request&, httplib::Response& res) {
            replyJson(res, 200, m_control.counts());
        });
        m_svr.Get("/__test/requests", [this](const httplib::Request&, httplib::Response& res) {
            replyJson(res, 200, m_control.requests());
        });
    }

    Options m_options{};
    httplib::SSLServer m_svr;
    ts::Control m_control{};
    ts::RecordStore m_diagnostik, m_evaluasi, m_cerita;
    ts::CoverStore m_covers;
    std::string m_noImage{};
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the word after the option and moves i onto it, so the loop does not read it as an
        // option. At the end of the line it throws, which the handler below turns into exit code
        // 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--cert")
                o.cert = value();
            else if (a == "--key")
                o.key = value();
            else if (a == "--data")
                o.data = value();
            else if (a == "--port")
                o.port = std::stoi(value());
            else if (a == "--moderation")
                o.moderation = value();
            else
                throw std::runtime_error("unknown option " + a);
        } catch (const std::exception& e) {
            std::cerr << "lesson-testserver: " << e.what() << "\n";
            return 2;
        }
    }
    if (o.cert.empty() || o.key.empty() || o.data.empty() ||
        (o.moderation != "approved" && o.moderation != "pending")) {
        std::cerr << "usage: lesson-testserver --cert FILE --key FILE --data DIR [--port N] "
                     "[--moderation approved|pending]\n";
        return 2;
    }
    // Without this, writing to a connection the other side has closed would raise SIGPIPE and end
    // the whole server.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // The folder has to exist before the stores are opened inside it by the constructor.
        fs::create_directories(o.data);
        Server server(o);
        int port = server.bind();
        if (port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
        // Printed only once the port is bound, and flushed by endl, as a test reading through a
        // pipe waits for it. The readable message goes to standard error to keep this line alone
        // on standard output.
        std::cout << port << std::endl;
        std::cerr << "lesson-testserver: https://127.0.0.1:" << port << " (data in " << o.data
                  << ")\n";
        server.listen();
    } catch (const std::exception& e) {
        std::cerr << "lesson-testserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
