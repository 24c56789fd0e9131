// The story detail view: its texts, its cover, the scroll bar (thumb and wheel), and
// the way back to the gallery.
#include <gtest/gtest.h>

#include <climits>

#include "platform/display/Drag.h"
#include "tests/worksheet/WorksheetHarness.h"

namespace {

using nlohmann::json;

constexpr const char* kCovers = "https://teks-cerita.sch.id/server_api/cerita/uploads/cover/";

// Puts a line break between lines but none after the last, so lines(100) is 100 lines and not 101.
// Zero or less gives an empty text.
std::string lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "Baris ke-" + std::to_string(i) + (i < n ? "\n" : "");
    return s;
}

struct DetailView : ::testing::Test {
    WorksheetHarness h;

    // Shows `story` as a tap on its card in the gallery does.
    void show(const json& story) {
        h.galleryOf(json::array({story}));
        auto p = h.middleOf(0);
        h.s->command("tapxy " + h.num(p.x) + " " + h.num(p.y));
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(h.clip->currentFrame(), 3);
    }
    rt::TextField& text() { return *h.on<rt::TextField>("txtDetailIsi"); }
    rt::DisplayObject& bar() { return *h.obj("mcScroll"); }
    rt::DisplayObject& thumb() { return *bar().childByName("mcThumb"); }
    // Null when the box is empty or its first child is not a bitmap. A bitmap may still hold no
    // image, so callers check that as well.
    rt::Bitmap* cover() {
        auto* box = h.obj("mcCover");
        return box->numChildren() ? dynamic_cast<rt::Bitmap*>(box->children()[0].get()) : nullptr;
    }
    // The number of lines of text whose greatest first visible line is `m`.
    int linesForM(int m) {
        // Measures the field by showing a story of 100 short lines. The greatest first line is
        // lines - visible + 1, so visible = 100 - maxScrollV + 1. If maxScrollV were 91, 10 lines
        // would be visible, and m = 11 would need 10 + 11 - 1 = 20 lines.
        json story = storyNo(1);
        story["isi_cerita"] = lines(100);
        show(story);
        int visible = 100 - text().maxScrollV() + 1;
        // Leaves the view again, so that the caller can show its own story from the gallery.
        h.s->command("tap kembaliBtn");
        return visible + m - 1;
    }
    json storyWithM(int m) {
        json story = storyNo(2);
        // This opens and closes the detail view once as a side effect, so the view has already
        // been shown when the test shows the story it gets.
        story["isi_cerita"] = lines(linesForM(m));
        return story;
    }
    // A negative delta moves towards the end of the text, a positive one towards its start.
    void wheel(int delta) { h.s->command("wheel txtDetailIsi " + std::to_string(delta)); }
};

// Tags and entities must appear as typed, a number becomes its digits, and a null value becomes an
// empty text.
TEST_F(DetailView, ShowsEachKeyInItsOwnFieldAsPlainText) {
    json story = {{"user", "Sinta <script>"},
                  {"nama_sekolah", "SD 1 &amp; SD 2"},
                  {"nama_kelompok", 5},
                  {"nama_anggota", nullptr},
                  {"judul_cerita", "<b>Sungai</b>"},
                  {"isi_cerita", "Pada suatu hari..."}};
    show(story);
    EXPECT_EQ(h.text("txtDetailJudul"), "<b>Sungai</b>");
    EXPECT_EQ(h.text("txtDetailNamaKelompok"), "5");
    EXPECT_EQ(h.text("txtDetailNamaSekolah"), "SD 1 &amp; SD 2");
    EXPECT_EQ(h.text("txtDetailAnggota"), "");
    EXPECT_EQ(h.text("txtDetailUser"), "Sinta <script>");
    EXPECT_EQ(h.text("txtDetailIsi"), "Pada suatu hari...");
    // No cover_url: the placeholder.
    EXPECT_EQ(worksheet::net::urlOf(*h.detail().coverLoaderDetail),
              std::string(kCovers) + "no-image.png");
    EXPECT_TRUE(h.logged(std::string("DETAIL COVER: ") + kCovers + "no-image.png"));
}

TEST_F(DetailView, WorksOnItsOwnCopyOfTheStory) {
    show(storyNo(4));
    // Changing the clip's story shows that the view does not share it; dropping it on the next
    // line shows that the view does not need it.
    h.clip->dataDetail->at("judul_cerita") = "diubah";
    h.clip->dataDetail.reset();
    ASSERT_TRUE(h.detail().detail);
    EXPECT_EQ(h.detail().detail->at("judul_cerita"), "Cerita 4");
}

TEST_F(DetailView, WithoutAStoryItLogsAndTheBackButtonStillWorks) {
    h.clip->dataDetail.reset();
    h.clip->gotoAndStop(3);
    EXPECT_EQ(h.takeLog(), std::vector<std::string>{"ERROR: dataDetail kosong."});
    EXPECT_FALSE(h.detail().coverLoaderDetail);
    h.s->command("tap kembaliBtn");
    EXPECT_EQ(h.clip->currentFrame(), 2);
}

TEST_F(DetailView, ATextThatFitsHidesTheScrollBarAndTheWheelDoesNothing) {
    // The null is a mark for the test: it means the key is taken out of the story altogether,
    // which must behave like a short text.
    for (json isi : {json("Cerita pendek."), json(nullptr)}) {
        json story = storyNo(1);
        if (isi.is_null())
            story.erase("isi_cerita");
        else
            story["isi_cerita"] = isi;
        show(story);
        EXPECT_FALSE(bar().visible);
        // Hiding the bar is not enough: without overflow the wheel and release handlers must not
        // be bound either.
        EXPECT_TRUE(text().handlers(rt::ev::wheel).empty());
        EXPECT_FALSE(h.stage().isBound(rt::ev::up, "stopScroll"));
        wheel(-3);
        EXPECT_EQ(text().scrollV(), 1);
        h.s->command("tap kembaliBtn");
    }
}

TEST_F(DetailView, WithElevenFirstLinesTheThumbAndTheWheelAgree) {
    show(storyWithM(11));
    ASSERT_EQ(text().maxScrollV(), 11);
    ASSERT_TRUE(bar().visible);
    const double area = h.detail().scrollArea;
    // The travel is the bar's height less the thumb's, so that at the end of it the thumb still
    // lies within the bar.
    EXPECT_DOUBLE_EQ(area, bar().getBounds(&bar()).h - thumb().height());
    ASSERT_GT(area, 0);
    // Dragging the thumb to half its travel shows line 6 first, at the next tick.
    rt::Point at = thumb().localToGlobal({7, 20});
    const double x0 = thumb().x;
    h.s->command("down " + h.num(at.x) + " " + h.num(at.y));
    // The pointer also moves 50 sideways, to show that the thumb keeps to its vertical track.
    h.s->command("move " + h.num(at.x + 50) + " " + h.num(at.y + area / 2));
    EXPECT_DOUBLE_EQ(thumb().x, x0);
    EXPECT_DOUBLE_EQ(thumb().y, area / 2);
    // The thumb follows the pointer at once, but the text catches up at a tick, so a tick is
    // needed before the line is read.
    h.s->command("tick 1");
    EXPECT_EQ(text().scrollV(), 6);
    // Past the bottom it stops at the bottom: line 11.
    h.s->command("move " + h.num(at.x) + " " + h.num(at.y + area * 3));
    EXPECT_DOUBLE_EQ(thumb().y, area);
    h.s->command("tick 1");
    EXPECT_EQ(text().scrollV(), 11);
    // The release happens away from the thumb and must still end the drag, which is why its
    // handler is bound on the stage.
    h.s->command("up 10 10");
    EXPECT_FALSE(h.clip->isBound(rt::ev::tick, "updateScroll"));
    EXPECT_EQ(h.s->runtime().drag().dragged(), nullptr);
    // The thumb no longer follows the pointer.
    h.s->command("move " + h.num(at.x) + " " + h.num(at.y));
    EXPECT_DOUBLE_EQ(thumb().y, area);
    // The wheel: from line 11 down to 6, then 3 lines towards the start.
    wheel(5);
    EXPECT_EQ(text().scrollV(), 6);
    EXPECT_DOUBLE_EQ(thumb().y, 0.5 * area);
    wheel(3);
    EXPECT_EQ(text().scrollV(), 3);
    EXPECT_DOUBLE_EQ(thumb().y, 0.2 * area);
    wheel(3);
    EXPECT_EQ(text().scrollV(), 1);
    EXPECT_DOUBLE_EQ(thumb().y, 0);
    wheel(3);
    EXPECT_EQ(text().scrollV(), 1);
    wheel(-100);
    EXPECT_EQ(text().scrollV(), 11);
    EXPECT_DOUBLE_EQ(thumb().y, area);
    // Above the top the thumb stops at the top.
    at = thumb().localToGlobal({7, 20});
    h.s->command("down " + h.num(at.x) + " " + h.num(at.y));
    h.s->command("move " + h.num(at.x) + " " + h.num(at.y - area * 2));
    h.s->command("tick 1");
    EXPECT_DOUBLE_EQ(thumb().y, 0);
    EXPECT_EQ(text().scrollV(), 1);
    h.s->command("up 10 10");
}

TEST_F(DetailView, EachShowingStartsOnLineOneWithTheThumbAtTheTop) {
    json story = storyWithM(11);
    show(story);
    // Moves away from the first line, so that a position kept from this showing would be noticed
    // in the next.
    wheel(-8);
    ASSERT_EQ(text().scrollV(), 9);
    h.s->command("tap kembaliBtn");
    // The gallery asks for its list again on return, so it needs a reply before there is a card to
    // tap.
    h.reply(json::array({story}).dump());
    auto p = h.middleOf(0);
    h.s->command("tapxy " + h.num(p.x) + " " + h.num(p.y));
    ASSERT_EQ(h.clip->currentFrame(), 3);
    EXPECT_EQ(text().scrollV(), 1);
    EXPECT_DOUBLE_EQ(thumb().y, 0);
    // Bindings are held once, however often the view was shown.
    EXPECT_EQ(text().handlers(rt::ev::wheel), std::vector<std::string>{"wheelScroll"});
    EXPECT_EQ(h.stage().handlers(rt::ev::up), std::vector<std::string>{"stopScroll"});
}

TEST_F(DetailView, AHundredThousandCharacterStoryIsShownWholeAndScrolls) {
    json story = storyNo(1);
    std::string isi;
    while (isi.size() < 100000) isi += "Sungai itu kembali jernih karena warga bergotong royong. ";
    // The loop overshoots, so the text is cut to the exact length. It has no line breaks: all its
    // lines come from wrapping.
    isi.resize(100000);
    story["isi_cerita"] = isi;
    show(story);
    EXPECT_EQ(text().text().size(), 100000);
    const int m = text().maxScrollV();
    EXPECT_GT(m, 100);
    EXPECT_TRUE(bar().visible);
    // Asks for more lines than there are, to end exactly on the last one.
    wheel(-(m + 50));
    EXPECT_EQ(text().scrollV(), m);
    EXPECT_DOUBLE_EQ(thumb().y, h.detail().scrollArea);
}

// A wheel turn of any size, even one no int can take, ends at the first or the last line:
// straight from the window's input, and through the driver's command.
TEST_F(DetailView, TheWheelsExtremeTurnsStopAtTheEnds) {
    show(storyWithM(11));
    ASSERT_EQ(text().maxScrollV(), 11);
    const double area = h.detail().scrollArea;
    rt::Rect b = text().getBounds(nullptr);
    struct Turn {
        const char* delta;
        int line;
    } turns[] = {{"-2147483647", 11}, {"2147483647", 1}, {"-2147483648", 11},
                 {"1e300", 1},        {"-1e300", 11},    {"nan", 11}};
    for (auto& t : turns) {
        const double d = std::stod(t.delta);
        // Converting a double outside the range of int is undefined, so such values go to the
        // driver as text. A nan fails both comparisons and takes that way too.
        if (d >= INT_MIN && d <= INT_MAX)
            h.s->runtime().wheel(b.x + b.w / 2, b.y + b.h / 2, static_cast<int>(d));
        else
            h.s->command(std::string("wheel txtDetailIsi ") + t.delta);
        EXPECT_EQ(text().scrollV(), t.line) << t.delta;
        EXPECT_DOUBLE_EQ(thumb().y, (t.line - 1) / 10.0 * area) << t.delta;
    }
}

// ---- the cover ----------------------------------------------------------------------------

struct FitCase {
    // A cover's size and its expected place in the 130 x 130 box, scaled by the smaller of 130 / w
    // and 130 / h. For 100 x 400 that is 0.325, shown as 32.5 x 130, with x = (130 - 32.5) / 2 =
    // 48.75.
    int w, h;
    double shownW, shownH, x, y;
};
// GoogleTest finds this by its name and uses it to print the case in messages in place of raw
// bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h;
}

class CoverFit : public DetailView, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CoverFit, TheCoverFitsTheBoxWholeInItsMiddle) {
    show(storyNo(1));
    EXPECT_TRUE(h.logged(std::string("DETAIL COVER: ") + kCovers + "cover_1.png"));
    WorksheetHarness::answer(*h.detail().coverLoaderDetail, GetParam().w, GetParam().h);
    auto* pic = cover();
    ASSERT_TRUE(pic && pic->image);
    EXPECT_NEAR(pic->width(), GetParam().shownW, 1e-9);
    EXPECT_NEAR(pic->height(), GetParam().shownH, 1e-9);
    EXPECT_NEAR(pic->x, GetParam().x, 1e-9);
    EXPECT_NEAR(pic->y, GetParam().y, 1e-9);
    // The decoded picture is held to 260 on its longer side, twice the box, so the 4000 x 2000
    // cover must arrive reduced.
    EXPECT_LE(std::max(pic->image->width(), pic->image->height()), 260);
}

INSTANTIATE_TEST_SUITE_P(Detail, CoverFit,
                         ::testing::Values(FitCase{260, 130, 130, 65, 0, 32.5},
                                           FitCase{65, 65, 130, 130, 0, 0},
                                           FitCase{100, 400, 32.5, 130, 48.75, 0},
                                           FitCase{4000, 2000, 130, 65, 0, 32.5}),
                         [](const auto& info) {
                             // Gives names such as 260x130. They must be unique and made of
                             // letters, digits or underscores.
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

TEST_F(DetailView, ACoverThatFailsLeavesTheBoxEmpty) {
    show(storyNo(1));
    // Empties the log, so that the failure can be compared as the one line in it.
    h.takeLog();
    WorksheetHarness::fail(*h.detail().coverLoaderDetail, "HTTP status 404");
    EXPECT_EQ(h.takeLog(), std::vector<std::string>{"Cover detail gagal dimuat: HTTP status 404"});
    auto* pic = cover();
    EXPECT_TRUE(!pic || !pic->image);
}

TEST_F(DetailView, CoverUrlNullShowsThePlaceholderAndAForeignOneNothing) {
    json story = storyNo(1);
    // This is the text "null", not a JSON null; it counts as having no cover.
    story["cover_url"] = "null";
    show(story);
    EXPECT_EQ(worksheet::net::urlOf(*h.detail().coverLoaderDetail),
              std::string(kCovers) + "no-image.png");
    h.s->command("tap kembaliBtn");
    story["cover_url"] = "https://elsewhere.example/x.png";
    h.takeLog();
    h.reply(json::array({story}).dump());
    auto p = h.middleOf(0);
    h.s->command("tapxy " + h.num(p.x) + " " + h.num(p.y));
    // A cover_url that is a full address is refused before any loader is made, so the box stays
    // empty and the log gives the reason.
    EXPECT_FALSE(h.detail().coverLoaderDetail);
    EXPECT_EQ(h.obj("mcCover")->numChildren(), 0);
    EXPECT_TRUE(h.logged("Cover detail gagal dimuat: cover_url berisi alamat lengkap"));
}

// ---- leaving ------------------------------------------------------------------------------

TEST_F(DetailView, BackCleansUpThenShowsTheGalleryWhichLoadsAgain) {
    show(storyWithM(11));
    // Held here so that the loader outlives the view and can still be given an answer after it was
    // left.
    auto loader = h.detail().coverLoaderDetail;
    rt::Point at = thumb().localToGlobal({7, 20});
    h.s->command("down " + h.num(at.x) + " " + h.num(at.y));  // a drag under way
    h.s->command("up " + h.num(at.x) + " " + h.num(at.y));
    h.s->command("down " + h.num(at.x) + " " + h.num(at.y));
    // A weak pointer does not keep the thumb alive, so it can show below that nothing else does
    // either, not even the drag.
    std::weak_ptr<rt::DisplayObject> oldThumb = thumb().shared_from_this();
    rt::Event tap;
    // Called directly while the thumb is still held, so the view is left in the middle of a drag.
    h.detail().kembaliGaleri(tap);
    EXPECT_EQ(h.clip->currentFrame(), 2);
    EXPECT_EQ(h.s->runtime().drag().dragged(), nullptr);
    EXPECT_FALSE(h.stage().isBound(rt::ev::up, "stopScroll"));
    EXPECT_FALSE(h.stage().isBound(rt::ev::move, rt::Drag::kHandler));
    EXPECT_FALSE(h.clip->isBound(rt::ev::tick, "updateScroll"));
    EXPECT_FALSE(h.detail().coverLoaderDetail);
    EXPECT_TRUE(WorksheetHarness::bound(*loader, "complete").empty());
    EXPECT_TRUE(oldThumb.expired());
    ASSERT_TRUE(h.gallery().ceritaLoader);
    // A cover that comes after the view was left changes nothing.
    WorksheetHarness::answer(*loader, 100, 100);
    // The answer, the release and the ticks all reach things the view has let go of; the test
    // passes if they do no harm.
    h.s->command("up 10 10");
    h.s->command("tick 2");
}

}  // namespace
