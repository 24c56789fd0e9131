/*
 * Builds a driver session that the compose tests steer by text commands and inspect through the
 * live display tree. Picture helpers encode images in memory, a temporary folder turns them into
 * real paths, and the fixture hands those paths to the file picker. Reads go straight to the clip,
 * its popup or the session's recorded events, so they show the state left by the last command.
 */
#pragma once

// A driver session on the worksheet screen, with files to pick and ways to read the
// clip's popup.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Widgets.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"
#include "worksheet/Compose.h"
#include "worksheet/McLkpd.h"

namespace wstest {

// A picture as the bytes of a file in `format` (PNG, JPEG).
inline QByteArray encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// A picture of w x h as PNG or JPEG bytes.
inline QByteArray imageBytes(int w, int h, const char* format = "PNG") {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(90, 170, 90));
    // Every seventh row is a colour ramp over the plain fill; green wraps at 256, so x = 85 gives
    // 255 and x = 86 gives 2.
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(255, (x * 3) % 256, 40));
    return encoded(img, format);
}

// The folder and its files are deleted with this object, so a returned path is good only while it
// lives.
class Files {
public:
    Files() { EXPECT_TRUE(m_dir.isValid()); }
    std::string write(const std::string& name, const QByteArray& bytes) {
        QString path = m_dir.filePath(QString::fromStdString(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed as f leaves scope, so the bytes are flushed before the caller gets
        // the path.
        f.write(bytes);
        return path.toStdString();
    }
    std::string png(const std::string& name, int w, int h) { return write(name, imageBytes(w, h)); }
    std::string jpeg(const std::string& name, int w, int h) {
        return write(name, imageBytes(w, h, "JPEG"));
    }

private:
    QTemporaryDir m_dir;
};

struct Worksheet {
    std::unique_ptr<driver::Session> s;
    Files files;

    explicit Worksheet(driver::Session::Options o = {}, bool atWorksheet = true) {
        ensureQtApp();
        s = std::make_unique<driver::Session>(std::move(o));
        if (atWorksheet) s->command("goto lkpd3");
    }

    void cmd(const std::string& line) { s->command(line); }
    worksheet::McLkpd& clip() {
        // Looked up afresh on each call, because the clip is there only while its screen is; a
        // missing child or another type ends in the throw.
        auto* c = dynamic_cast<worksheet::McLkpd*>(s->root().childByName("mcLKPD"));
        if (!c) throw std::runtime_error("the worksheet clip is not on the stage");
        return *c;
    }
    worksheet::Compose& compose() { return clip().compose(); }
    rt::TextField* field(const char* name) { return clip().objAs<rt::TextField>(name); }

    // Fills the six texts.
    void fill(const std::vector<std::string>& texts = {
                  "Budi", "SD Negeri 1 Hijau", "Kelompok Mangrove", "Budi, Sari, Tono",
                  "Sungai Kembali Jernih", "Pada suatu pagi..."}) {
        const char* names[] = {"txtUser",    "txtNamaSekolah", "txtNamaKelompok",
                               "txtAnggota", "txtJudul",       "txtIsi"};
        // Needs at least six texts, in the order of names, and the form's fields present, as on
        // frame 1.
        for (size_t i = 0; i < 6; ++i) field(names[i])->setText(texts[i]);
    }
    // Opens the file picker and answers it with `path`; `settle` lets reading and decoding
    // run.
    void pickCover(const std::string& path, bool settle = true) {
        // The tap must come first: it opens the picker that the next command answers.
        cmd("tap coverBtn");
        cmd("pick " + path);
        if (settle) cmd("wait 0");
    }

    std::string popupText(const char* part) {
        auto& c = clip();
        // Two different markers tell a missing popup from a popup without a text field of that
        // name.
        if (!c.popupKirim) return "<none>";
        auto* t = dynamic_cast<rt::TextField*>(c.popupKirim->childByName(part));
        return t ? t->textUtf8() : "<no text>";
    }
    std::string title() { return popupText("judulTxt"); }
    std::string message() { return popupText("pesanTxt"); }
    std::string mode() { return clip().popupKirimMode; }
    void ok() { cmd("tap mcLKPD.popupKirim.okBtn"); }

    rt::DisplayObject* preview() {
        auto* box = clip().obj("imgHolder");
        // The last child is the topmost one; a missing or empty holder gives null.
        return box && box->numChildren() > 0 ? box->children().back().get() : nullptr;
    }
    std::vector<std::string> logs() {
        std::vector<std::string> out;
        for (auto& e : s->eventsOf("log")) out.push_back(e["text"]);
        return out;
    }
    bool logged(const std::string& line) {
        // Matches a whole line, not a prefix.
        for (auto& l : logs())
            if (l == line) return true;
        return false;
    }
    int errors() { return static_cast<int>(s->eventsOf("error").size()); }
};

}  // namespace wstest
