// The platform's pickers and file references, on their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>

#include "platform/picker/qt/DesktopPicker.h"
#include "tests/platform/MiniPlayer.h"
#include "tests/worksheet/WorksheetSession.h"

namespace {

// Drives the desktop file dialog, a file reference, the image decoder and the session's pick
// commands, and compares what they report through events. Reading and decoding answer on a later
// turn of the event loop, so a test acts, runs the loop with processEvents or `wait 0`, and only
// then looks at what was heard. openDialog searches Qt's top-level widgets for a visible file
// dialog and gives null when there is none.
QFileDialog* openDialog() {
    for (auto* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

TEST(DesktopPicker, AFileDialogOpensWithoutBlockingAndAnswersOnce) {
    MiniPlayer player;
    rt::Runtime& ctx = *player.runtime;
    wstest::Files files;
    std::string path = files.png("sampul.png", 30, 20);
    rt::DesktopPicker picker;
    EXPECT_FALSE(picker.galleryAvailable());
    EXPECT_THROW(picker.browseGallery(std::make_shared<rt::GalleryPicker>(ctx)), rt::PickerError);

    auto ref = std::make_shared<rt::FileReference>(ctx);
    std::vector<std::string> heard;
    player.bind(*ref, "select", "t", [&](rt::Event&) { heard.push_back("select " + ref->name()); });
    player.bind(*ref, "cancel", "t", [&](rt::Event&) { heard.push_back("cancel"); });
    rt::FileFilter filter{"Images (*.jpg, *.jpeg, *.png)", "*.jpg;*.jpeg;*.png"};
    picker.browseFile(ref, filter);
    QFileDialog* d = openDialog();
    ASSERT_NE(d, nullptr);  // browseFile has returned with the dialog still open
    // Qt splits the patterns in the brackets at spaces, so the commas of the filter's description
    // must not reach the dialog.
    EXPECT_EQ(d->nameFilters(), QStringList{"Images (*.jpg *.jpeg *.png)"});
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
    d->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(d)->accept();  // QFileDialog::accept, public through QDialog
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"select sampul.png"}));
    EXPECT_EQ(ref->size(), QFileInfo(QString::fromStdString(path)).size());

    picker.browseFile(ref, filter);
    d = openDialog();
    ASSERT_NE(d, nullptr);
    d->reject();
    QCoreApplication::processEvents();
    // The list is never cleared, so an answer given twice would show up here as an extra entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"select sampul.png", "cancel"}));

    // Browsing again while the dialog is open keeps the one dialog and answers the newer
    // reference; the older one, dropped meanwhile, is not touched.
    auto older = std::make_shared<rt::FileReference>(ctx);
    picker.browseFile(older, filter);
    d = openDialog();
    picker.browseFile(ref, filter);
    EXPECT_EQ(openDialog(), d);
    // Drops the test's only handle on the older reference before the dialog closes; the third
    // entry, one more "cancel", can come only from `ref`, the one with listeners.
    older.reset();
    d->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"select sampul.png", "cancel", "cancel"}));
}

TEST(FileReference, AFileThatChangedAfterItWasPickedFailsToRead) {
    wstest::Worksheet w;
    std::string path = w.files.png("a.png", 20, 20);
    auto ref = std::make_shared<rt::FileReference>(w.s->runtime());
    ref->hold(path);
    std::string failure;
    rt::Binding heard =
        ref->bind(w.s->runtime(), "readError", "t", [&](rt::Event& e) { failure = e.text; });
    ref->load();
    // Rewritten between load() and the turn that `wait 0` runs: a load that read at once would
    // already hold the PNG and report nothing.
    w.files.write("a.png", QByteArray(10, 'x'));
    w.cmd("wait 0");
    EXPECT_FALSE(ref->loaded());
    EXPECT_NE(failure.find("changed"), std::string::npos) << failure;

    auto empty = std::make_shared<rt::FileReference>(w.s->runtime());
    // With no file held there is nothing to wait for, so load() throws at once instead of sending
    // readError.
    EXPECT_THROW(empty->load(), std::runtime_error);
}

TEST(ImageDecoder, DecodesOnALaterTurnAndRefusesBadBytes) {
    wstest::Worksheet w;
    auto d = std::make_shared<rt::ImageDecoder>(w.s->runtime());
    std::vector<std::string> heard;
    rt::Binding done = d->bind(w.s->runtime(), "complete", "t", [&](rt::Event& e) {
        auto img = std::any_cast<std::shared_ptr<const QImage>>(e.data);
        heard.push_back("complete " + std::to_string(img->width()) + "x" +
                        std::to_string(img->height()));
    });
    rt::Binding failed =
        d->bind(w.s->runtime(), "ioError", "t", [&](rt::Event&) { heard.push_back("ioError"); });
    d->decode(wstest::imageBytes(33, 21, "JPEG"));
    EXPECT_TRUE(heard.empty());
    w.cmd("wait 0");
    // Starts like a GIF but holds no image, so the bytes must fail in the decoding and not by
    // their first letters.
    d->decode("GIF89a nothing");
    w.cmd("wait 0");
    EXPECT_EQ(heard, (std::vector<std::string>{"complete 33x21", "ioError"}));
    EXPECT_THROW(d->decode({}), std::runtime_error);
}

TEST(PickerCommands, AnswerOnlyAnOpenPicker) {
    wstest::Worksheet w;
    w.cmd("pick /nonexistent.png");
    w.cmd("pick-cancel");
    w.cmd("pick-gallery-error");
    auto errors = w.s->eventsOf("error");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0]["text"], "pick: no file picker is open");
    w.cmd("tap coverBtn");
    w.cmd("pick /nonexistent.png");
    // A path that does not exist is refused without closing the picker, so another pick can still
    // answer it.
    EXPECT_EQ(w.s->eventsOf("error").back()["text"], "pick: no file \"/nonexistent.png\"");
    EXPECT_TRUE(w.s->picker().fileOpen());
}

}  // namespace
