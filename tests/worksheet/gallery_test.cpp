// The story gallery: the list, its cards and covers, the pages and the dots, dragging,
// tap and swipe, and the clean-up when the gallery is left.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/net/ImageLoader.h"
#include "tests/worksheet/WorksheetHarness.h"
#include "worksheet/GalleryStory.h"

namespace {

using nlohmann::json;

// Root of the server that the expected addresses are built on. It ends without a slash, because
// each path joined to it starts with one.
constexpr const char* kBase = "https://teks-cerita.sch.id";

// ---- the list and the layout ------------------------------------------------------------

struct LayoutCase {
    int stories;
    // Stories divided by four and rounded up: 5 stories need 2 pages, and an empty list has 0
    // pages, not 1.
    int pages;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.stories << " stories";
}

// The fixture holds no state. Each test builds its own harness, so nothing carries over from one
// case to the next.
class GalleryLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GalleryLayout, CardsFillTheTopRowThenTheBottomOneFourToAPageWithOneDotAPage) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(GetParam().stories));
    auto& g = h.gallery();
    EXPECT_EQ(g.pageWidth, 1280);
    // This check has to stop the test, because the loop below indexes the cards by the expected
    // count.
    ASSERT_EQ(static_cast<int>(g.cards().size()), GetParam().stories);
    EXPECT_EQ(h.obj("mcpoint")->numChildren(), GetParam().stories);
    for (int i = 0; i < GetParam().stories; ++i) {
        auto& card = *g.cards()[i].card;
        // p is the page and k the place on it: k % 2 picks the column and k / 2 the row. Card 6
        // has p = 1 and k = 2, so it stands at x = 1280 + 100 = 1380 and y = 40 + 180 = 220.
        int p = i / 4, k = i % 4;
        EXPECT_DOUBLE_EQ(card.x, p * 1280 + 100 + 490 * (k % 2)) << "card " << i;
        EXPECT_DOUBLE_EQ(card.y, 40 + 180 * (k / 2)) << "card " << i;
        EXPECT_NEAR(card.width(), 450, 1e-9);
        EXPECT_NEAR(card.height(), 140, 1e-9);
        EXPECT_EQ(h.text(&card, "txtJudul"), "Cerita " + std::to_string(i));
    }
    EXPECT_EQ(g.totalPage, GetParam().pages);
    EXPECT_EQ(g.pageIndex, 0);
    auto* dots = h.obj("mcDotContainer");
    ASSERT_EQ(dots->numChildren(), GetParam().pages);
    // Dots stand 25 px apart and the one for the page on show is opaque. With no stories the loop
    // does not run, and the count above is the whole check.
    for (int k = 0; k < GetParam().pages; ++k) {
        EXPECT_DOUBLE_EQ(dots->children()[k]->x, 25.0 * k);
        EXPECT_DOUBLE_EQ(dots->children()[k]->alpha, k == 0 ? 1.0 : 0.3);
    }
}

// The counts sit on the edges of the paging: nothing, a page begun, a page exactly full, one card
// over, and a list long enough for 250 pages.
INSTANTIATE_TEST_SUITE_P(Gallery, GalleryLayout,
                         ::testing::Values(LayoutCase{0, 0}, LayoutCase{1, 1}, LayoutCase{4, 1},
                                           LayoutCase{5, 2}, LayoutCase{1000, 250}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique within the suite.
                             return std::to_string(info.param.stories) + "_stories";
                         });

// Index 4 is place 0 of page 1, so only the page offset is added to the first card's position. A
// page width of 1280 gives x = 1380.
TEST(Gallery, TheFifthCardStandsOnTheSecondPageAtItsTopLeft) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(5));
    auto& fifth = *h.gallery().cards().at(4).card;
    EXPECT_DOUBLE_EQ(fifth.x, h.gallery().pageWidth + 100);
    EXPECT_DOUBLE_EQ(fifth.y, 40);
}

struct BadReply {
    // Also used as the test's name, so it is limited to letters, digits and underscores.
    const char* name;
    const char* body;
    // Only the beginning of the log line is compared. For a body that does not parse, more text
    // follows this prefix.
    const char* logStart;
};
void PrintTo(const BadReply& c, std::ostream* os) {
    *os << c.name;
}

class GalleryBadReply : public ::testing::TestWithParam<BadReply> {};

TEST_P(GalleryBadReply, IsLoggedAndLeavesTheCardsOnShowAlone) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(5));
    // Empties the log, so that the single line counted below can only come from the bad reply.
    h.takeLog();
    h.gallery().loadCerita();  // a second load, as after a return to the gallery
    h.reply(GetParam().body);
    auto log = h.takeLog();
    ASSERT_EQ(log.size(), 1u);
    // Searching backwards from position 0 can match only at position 0, so this is a starts-with
    // test that ignores the rest of the line.
    EXPECT_EQ(log[0].rfind(GetParam().logStart, 0), 0u) << log[0];
    // The five cards, their display objects and the page count all come from the first load. A
    // reply that cannot be used must not clear them, unlike the valid empty list, which does.
    EXPECT_EQ(h.gallery().cards().size(), 5u);
    EXPECT_EQ(h.obj("mcpoint")->numChildren(), 5);
    EXPECT_EQ(h.gallery().totalPage, 2);
    // The request is done with either way.
    EXPECT_TRUE(WorksheetHarness::bound(*h.gallery().ceritaLoader, "complete").empty());
}

// Two groups of replies: the first three bodies fail to parse, while the last four are valid JSON
// but no array and so count as no data. The "text" case is a JSON string that merely contains
// brackets, so it must not be taken for an empty list.
INSTANTIATE_TEST_SUITE_P(
    Gallery, GalleryBadReply,
    ::testing::Values(BadReply{"html_page", "<html><body>502 Bad Gateway</body></html>",
                               "JSON get_cerita tidak valid: "},
                      BadReply{"empty_body", "", "JSON get_cerita tidak valid: "},
                      BadReply{"cut_short", "[{\"judul_cerita\": \"Hut",
                               "JSON get_cerita tidak valid: "},
                      BadReply{"object", "{\"error\": \"database down\"}", "Data cerita kosong."},
                      BadReply{"null", "null", "Data cerita kosong."},
                      BadReply{"number", "42", "Data cerita kosong."},
                      BadReply{"text", "\"[]\"", "Data cerita kosong."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gallery, AFailedListRequestIsLoggedWithItsReason) {
    WorksheetHarness h;
    h.openGallery();
    h.takeLog();
    // No reply has been given yet, so the request is still open and this failure is its first and
    // only outcome.
    WorksheetHarness::fail(*h.gallery().ceritaLoader, "Connection refused");
    EXPECT_EQ(h.takeLog(),
              std::vector<std::string>{"Gagal mengambil data cerita: Connection refused"});
    EXPECT_TRUE(h.gallery().cards().empty());
    // The handler must be off once the request has ended, or another event from the same loader
    // would be logged again.
    EXPECT_TRUE(WorksheetHarness::bound(*h.gallery().ceritaLoader, "ioError").empty());
}

TEST(Gallery, AnEmptyListReplacesTheCardsAndLeavesNoPagesToDragTo) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(5));
    h.gallery().loadCerita();
    h.reply("[]");
    EXPECT_TRUE(h.gallery().cards().empty());
    EXPECT_EQ(h.obj("mcDotContainer")->numChildren(), 0);
    EXPECT_EQ(h.gallery().totalPage, 0);
    // 300 px is well past the 120 px that turn a page, so only the missing pages can keep the
    // index at 0. The container must also come back to x = 0 and not stay where the drag left it.
    h.drag({400, 300}, -300);
    EXPECT_EQ(h.gallery().pageIndex, 0);
    EXPECT_DOUBLE_EQ(h.obj("mcpoint")->x, 0);
}

// ---- what a card shows ------------------------------------------------------------------

TEST(Gallery, ACardShowsItsKeysAsPlainTextWhateverTheirType) {
    // The three elements cover text with markup, values that are no text, and an object without
    // any keys. Markup and entities must appear literally, and numbers, booleans and arrays as
    // their JSON text. Null and a missing key both give an empty field.
    WorksheetHarness h;
    json odd = {{"judul_cerita", "<b>Hutan</b> &amp; <i>Sungai</i>"},
                {"nama_sekolah", 17},
                {"nama_kelompok", nullptr},
                {"cover_url", nullptr}};
    json numbers = {
        {"judul_cerita", 3.5}, {"nama_sekolah", true}, {"nama_kelompok", json::array({1, "dua"})}};
    h.galleryOf(json::array({odd, numbers, json::object()}));
    auto& cards = h.gallery().cards();
    EXPECT_EQ(h.text(cards[0].card.get(), "txtJudul"), "<b>Hutan</b> &amp; <i>Sungai</i>");
    EXPECT_EQ(h.text(cards[0].card.get(), "txtSekolah"), "17");
    EXPECT_EQ(h.text(cards[0].card.get(), "txtKelompok"), "");
    EXPECT_EQ(h.text(cards[1].card.get(), "txtJudul"), "3.5");
    EXPECT_EQ(h.text(cards[1].card.get(), "txtSekolah"), "true");
    EXPECT_EQ(h.text(cards[1].card.get(), "txtKelompok"), "[1,\"dua\"]");
    for (const char* f : {"txtJudul", "txtSekolah", "txtKelompok"})
        EXPECT_EQ(h.text(cards[2].card.get(), f), "") << f;
    EXPECT_EQ(cards[0].coverUrl,
              std::string(kBase) + "/server_api/cerita/uploads/cover/no-image.png");
    EXPECT_EQ(worksheet::net::urlOf(*cards[0].loader), cards[0].coverUrl);
}

TEST(Gallery, AListElementThatIsNoObjectGivesAnEmptyCardThatOpensNothing) {
    WorksheetHarness h;
    h.galleryOf(json::array({nullptr, 7, "teks", storyNo(3)}));
    auto& cards = h.gallery().cards();
    ASSERT_EQ(cards.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.text(cards[i].card.get(), "txtJudul"), "");
        // The empty optional is what keeps the card from opening: there is no story to hand to the
        // detail.
        EXPECT_FALSE(cards[i].dataCerita.has_value());
        EXPECT_EQ(cards[i].coverUrl,
                  std::string(kBase) + "/server_api/cerita/uploads/cover/no-image.png");
    }
    // Card 1 was made from the number 7. A tap on it must leave the clip on frame 2 and the detail
    // data unset.
    auto p = h.middleOf(1);
    h.s->command("tapxy " + h.num(p.x) + " " + h.num(p.y));
    EXPECT_EQ(h.clip->currentFrame(), 2);
    EXPECT_FALSE(h.clip->dataDetail.has_value());
}

// ---- cover addresses ----------------------------------------------------------------------

struct CoverCase {
    const char* name;
    json coverUrl;     // discarded: no key at all
    const char* path;  // after the cover folder; nullptr: refused
};
void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class CoverAddresses : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoverAddresses, StayInTheCoverFolderOfTheServer) {
    json story = {{"judul_cerita", "x"}};
    // A discarded value means the key is left out altogether, which differs from the "null" case,
    // where the key is present and holds null.
    if (!GetParam().coverUrl.is_discarded()) story["cover_url"] = GetParam().coverUrl;
    auto a = worksheet::coverAddress(kBase, story);
    // Exactly one of url and refusal is filled: an accepted address carries no reason, and a
    // refused one carries no address that could be loaded by mistake.
    if (GetParam().path) {
        EXPECT_EQ(a.url,
                  std::string(kBase) + "/server_api/cerita/uploads/cover/" + GetParam().path);
        EXPECT_TRUE(a.refusal.empty());
    } else {
        EXPECT_TRUE(a.url.empty()) << a.url;
        EXPECT_FALSE(a.refusal.empty());
    }
}

// Path and query follow different rules. In the path a percent sign is escaped itself, so "%2e%2e"
// becomes "%252e%252e" and decodes back to plain text, not to dots. In the query "%2F" is kept,
// while the lone "%" at the end becomes "%25". Dot and slash checks cover the path alone, so
// "a.png?u=../b//c" passes but "../a.png?x=1" does not. A ".." counts only as a whole segment,
// with backslashes read as separators, so "a..b.png" is accepted. Non-ASCII text is escaped byte
// by byte.
INSTANTIATE_TEST_SUITE_P(
    Gallery, CoverAddresses,
    ::testing::Values(CoverCase{"plain", "cover_12.jpg", "cover_12.jpg"},
                      CoverCase{"missing", json(json::value_t::discarded), "no-image.png"},
                      CoverCase{"null", nullptr, "no-image.png"},
                      CoverCase{"empty", "", "no-image.png"},
                      CoverCase{"text_null", "null", "no-image.png"}, CoverCase{"number", 15, "15"},
                      CoverCase{"spaces", "foto kelas 5.png", "foto%20kelas%205.png"},
                      CoverCase{"hash", "cover_9.png#x", "cover_9.png%23x"},
                      CoverCase{"query", "cover_9.png?x=1&y=2", "cover_9.png?x=1&y=2"},
                      CoverCase{"query_escapes_kept", "a.png?v=1%2F2 b?c#d&p=50%",
                                "a.png?v=1%2F2%20b?c%23d&p=50%25"},
                      CoverCase{"query_may_hold_dots", "a.png?u=../b//c", "a.png?u=../b//c"},
                      CoverCase{"query_cannot_lead_out", "../a.png?x=1", nullptr},
                      CoverCase{"allowed_marks", "a(1)+b,c;d=e@f!$'*:g.png",
                                "a(1)+b,c;d=e@f!$'*:g.png"},
                      CoverCase{"never_in_an_address", "a\"<b>{c}|d^`\\e.png",
                                "a%22%3Cb%3E%7Bc%7D%7Cd%5E%60%5Ce.png"},
                      CoverCase{"sub_folder", "2026/05/a.png", "2026/05/a.png"},
                      CoverCase{"percent", "%2e%2e/a.png", "%252e%252e/a.png"},
                      CoverCase{"non_ascii", "pohon\xc3\xbc.png", "pohon%C3%BC.png"},
                      CoverCase{"line_break", "a\r\nHost: x.png", "a%0D%0AHost:%20x.png"},
                      CoverCase{"dots_in_a_name", "a..b.png", "a..b.png"},
                      CoverCase{"dot_dot", "../secret.php", nullptr},
                      CoverCase{"dot_dot_inside", "a/../../b.png", nullptr},
                      CoverCase{"dot_dot_last", "a/..", nullptr},
                      CoverCase{"backslash_dot_dot", "..\\..\\b.png", nullptr},
                      CoverCase{"leading_slash", "/etc/passwd", nullptr},
                      CoverCase{"double_slash", "a//b.png", nullptr},
                      CoverCase{"other_host", "//evil.example/a.png", nullptr},
                      CoverCase{"scheme", "https://evil.example/a.png", nullptr},
                      CoverCase{"javascript", "javascript:alert(1)", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gallery, ARefusedCoverIsNotLoadedAndTheLogSaysWhy) {
    WorksheetHarness h;
    json story = storyNo(1);
    story["cover_url"] = "../../config.php";
    h.galleryOf(json::array({story}));
    auto& card = h.gallery().cards().at(0);
    // A refused address never gets a loader, so no request is made and no place among the running
    // loads is taken.
    EXPECT_FALSE(card.loader);
    EXPECT_EQ(card.card->childByName("imgCover")->numChildren(), 0);
    auto log = h.takeLog();
    // The log was not emptied beforehand, so this also shows that loading the list writes no line
    // of its own.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              "Cover gagal dimuat: cover_url keluar dari folder cover \"../../config.php\"");
}

// ---- covers -------------------------------------------------------------------------------

rt::Bitmap* pictureOf(const worksheet::Gallery::Card& c) {
    // Gives nullptr when the holder is missing, is empty, or has a first child that is no bitmap.
    // A bitmap may also be there without an image, so callers check both. The card owns the
    // result, which must not be used after the card has gone.
    auto* holder = c.card->childByName("imgCover");
    return holder && holder->numChildren() ? dynamic_cast<rt::Bitmap*>(holder->children()[0].get())
                                           : nullptr;
}

struct CoverSize {
    // Size in pixels of the picture the server sends, before it is fitted to the card.
    int w, h;
};
void PrintTo(const CoverSize& c, std::ostream* os) {
    *os << c.w << "x" << c.h;
}

class CoverStretch : public ::testing::TestWithParam<CoverSize> {};

// The two directions are scaled separately and the aspect is not kept: a 400 x 100 picture is
// shown at 0.3 of its width and 0.9 of its height. What stays in memory is at most 180 x 135,
// which is 1.5 times the size shown.
TEST_P(CoverStretch, ACoverOfAnyAspectShowsAt120By90) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(1));
    // This copy keeps the loader alive after the card lets go of its own, so that its handlers can
    // still be inspected at the end.
    auto loader = h.gallery().cards()[0].loader;
    ASSERT_TRUE(loader);
    WorksheetHarness::answer(*loader, GetParam().w, GetParam().h);
    auto* pic = pictureOf(h.gallery().cards()[0]);
    ASSERT_TRUE(pic && pic->image);
    EXPECT_NEAR(pic->width(), 120, 1e-9);
    EXPECT_NEAR(pic->height(), 90, 1e-9);
    // A large picture is not kept whole for a 120 x 90 cover.
    EXPECT_LE(pic->image->width(), 180);
    EXPECT_LE(pic->image->height(), 135);
    // The loader is done with, and so is the picture it held.
    EXPECT_FALSE(h.gallery().cards()[0].loader);
    EXPECT_TRUE(WorksheetHarness::bound(*loader, "complete").empty());
}

// The sizes are the exact one, a wide one, a tall and narrow one, and one far above the 180 x 135
// limit that has to be scaled down.
INSTANTIATE_TEST_SUITE_P(Gallery, CoverStretch,
                         ::testing::Values(CoverSize{120, 90}, CoverSize{400, 100},
                                           CoverSize{30, 300}, CoverSize{4000, 3000}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

TEST(Gallery, ACoverThatFailsLeavesItsCardWithoutACoverAndTheOthersLoadOn) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(2));
    h.takeLog();
    // Both loaders are held before the failure, because a card drops its loader once the load has
    // ended and the first one is needed again below.
    auto first = h.gallery().cards()[0].loader, second = h.gallery().cards()[1].loader;
    WorksheetHarness::fail(*first, "not a picture that can be shown");
    EXPECT_EQ(h.takeLog(),
              std::vector<std::string>{"Cover gagal dimuat: not a picture that can be shown"});
    auto* pic = pictureOf(h.gallery().cards()[0]);
    // Either no bitmap or a bitmap without an image counts as no cover.
    EXPECT_TRUE(!pic || !pic->image);
    WorksheetHarness::answer(*second, 200, 100);
    EXPECT_TRUE(pictureOf(h.gallery().cards()[1])->image);
    // The failed loader never reports into the card again.
    WorksheetHarness::answer(*first, 200, 100);
    pic = pictureOf(h.gallery().cards()[0]);
    EXPECT_TRUE(!pic || !pic->image);
}

TEST(Gallery, CoversAndListsThatArriveAfterTheCardsWentChangeNothing) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(3));
    auto oldLoader = h.gallery().cards()[0].loader;
    // A weak pointer, so that the test does not keep the old card alive itself and can see that it
    // was destroyed.
    std::weak_ptr<rt::DisplayObject> oldCard = h.gallery().cards()[0].card;
    // A fresh list replaces the cards while the first cover is on its way.
    h.gallery().loadCerita();
    h.reply(storiesUpTo(1).dump());
    // The old loader answers although its card has gone. Its picture must not end up on the new
    // card that now has the same index.
    WorksheetHarness::answer(*oldLoader, 64, 48);
    EXPECT_TRUE(oldCard.expired());
    auto* pic = pictureOf(h.gallery().cards()[0]);
    EXPECT_TRUE(!pic || !pic->image);
    // The gallery is left while a list request is on its way; it answers late.
    h.gallery().loadCerita();
    // Leaving the gallery clears ceritaLoader, so the request is held here and the late event is
    // dispatched straight on it.
    auto request = h.gallery().ceritaLoader;
    auto loader = h.gallery().cards()[0].loader;
    h.s->command("tap kembaliBtn");
    ASSERT_EQ(h.clip->currentFrame(), 1);
    rt::Event late;
    late.type = "complete";
    late.text = storiesUpTo(4).dump();
    request->dispatch(late);
    WorksheetHarness::answer(*loader, 64, 48);
    EXPECT_TRUE(h.gallery().cards().empty());
}

// ---- the order covers load in ---------------------------------------------------------------

// The cards whose cover is under way, in card order.
std::vector<int> underWay(WorksheetHarness& h) {
    // A card holds a loader just while its cover loads, so a set loader marks a load under way.
    // Going by index keeps the result ascending, which answerCovers relies on to find the lowest
    // card.
    std::vector<int> out;
    for (size_t i = 0; i < h.gallery().cards().size(); ++i)
        if (h.gallery().cards()[i].loader) out.push_back(static_cast<int>(i));
    return out;
}
// Answers the covers under way, the lowest card first, until `n` have been answered or
// none is left.
void answerCovers(WorksheetHarness& h, int n) {
    for (int k = 0; k < n; ++k) {
        // The set is read afresh each round, because every answer lets another cover start: after
        // card 0 of {0, 1, 2, 3} is answered, {1, 2, 3, 4} are under way.
        auto busy = underWay(h);
        if (busy.empty()) return;
        WorksheetHarness::answer(*h.gallery().cards()[busy.front()].loader, 640, 480);
    }
}
int coversAsked(WorksheetHarness& h) {
    // The recorded addresses include the list request, so the result is right only for a harness
    // that has asked for the list once.
    return static_cast<int>(h.quiet.urls.size()) - 1;  // less the list
}
std::vector<int> pagesOfLastStarts(WorksheetHarness& h, int n) {
    std::vector<int> pages;
    // n must not exceed the number of recorded addresses, since the unsigned subtraction would
    // wrap round.
    for (size_t k = h.quiet.urls.size() - n; k < h.quiet.urls.size(); ++k) {
        const std::string& u = h.quiet.urls[k];
        // Skips the six characters of the last "cover_" and reads the number after it; std::stoi
        // stops at the first character that is no digit. An address ending in "cover_27.jpg" gives
        // story 27, which is on page 6.
        int story = std::stoi(u.substr(u.rfind("cover_") + 6));
        pages.push_back(story / 4);
    }
    return pages;
}

TEST(GalleryCovers, FourLoadAtOnceThePageOnShowFirstThenItsNeighboursOutwards) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(40));  // 10 pages
    EXPECT_EQ(underWay(h), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(coversAsked(h), 4);
    // Each cover that ends lets the next one start, never more than four at once.
    WorksheetHarness::answer(*h.gallery().cards()[2].loader, 640, 480);
    EXPECT_EQ(underWay(h), (std::vector<int>{0, 1, 3, 4}));
    // A failed load must free its place just as a finished one does, or failures would gradually
    // bring loading to a halt.
    WorksheetHarness::fail(*h.gallery().cards()[0].loader, "HTTP status 404");
    EXPECT_EQ(underWay(h), (std::vector<int>{1, 3, 4, 5}));
    // Every card of the list gets its cover in the end, the failed one aside.
    answerCovers(h, 100);
    EXPECT_TRUE(underWay(h).empty());
    // 40 requests for 40 cards means that the failed cover was not tried a second time.
    EXPECT_EQ(coversAsked(h), 40);

    // On page 6 the page on show loads first, then the one after, the one before and so on.
    WorksheetHarness fresh;
    fresh.galleryOf(storiesUpTo(40));
    // The four loads already running are not broken off by the page change. Only the choice of
    // what starts next follows the new page.
    fresh.gallery().slideTo(6);
    answerCovers(fresh, 4);  // page 0's, asked for before the page changed
    EXPECT_EQ(pagesOfLastStarts(fresh, 4), (std::vector<int>{6, 6, 6, 6}));
    // Sixteen answers start sixteen more covers, and those are the ones looked at below. Page 6's
    // own four started in the round before and so fall outside the window.
    answerCovers(fresh, 4 * 4);
    EXPECT_EQ(pagesOfLastStarts(fresh, 16),
              (std::vector<int>{7, 7, 7, 7, 5, 5, 5, 5, 8, 8, 8, 8, 4, 4, 4, 4}));
}

// Declared here because the tests below use it before its definition at the end. Unnamed
// namespaces in one source file are the same namespace, so both refer to one function.
rt::Bitmap* coverOf(WorksheetHarness& h, int card);

TEST(GalleryCovers, PagesFarFromTheOneOnShowHoldSmallCopiesAndGetTheirCoversBackWhenNear) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(40));
    answerCovers(h, 100);
    // Near pages (0 to 2) hold the cover as shown, the others a small copy; all at 120 x 90.
    for (int i = 0; i < 40; ++i) {
        auto* pic = coverOf(h, i);
        ASSERT_TRUE(pic && pic->image) << i;
        EXPECT_NEAR(pic->width(), 120, 1e-9) << i;
        EXPECT_NEAR(pic->height(), 90, 1e-9) << i;
        // Near means at most two pages from the one on show. From page 0 that is cards 0 to 11,
        // whose images are 180 wide; the rest are cut down to 40 but still stretched to the same
        // size on screen.
        EXPECT_EQ(pic->image->width(), i / 4 <= 2 ? 180 : 40) << i;
    }
    const int asked = coversAsked(h);
    // A failed cover is not asked for again when its page comes near.
    h.gallery().slideTo(4);
    // Page 4 makes pages 2 to 6 near. Page 2 still has its full covers, so cards 12 to 27 have to
    // load, beginning with the page on show.
    EXPECT_EQ(underWay(h), (std::vector<int>{16, 17, 18, 19}));
    WorksheetHarness::fail(*h.gallery().cards()[16].loader, "HTTP status 500");
    answerCovers(h, 100);
    // Pages 3 to 6 came near: their 16 covers were loaded again, but the failed one keeps
    // its small copy; pages 0 and 1 went far and keep small copies.
    EXPECT_EQ(coversAsked(h), asked + 16);
    EXPECT_EQ(coverOf(h, 16)->image->width(), 40);
    // Cards 8 to 27 are pages 2 to 6, all near page 4. Card 16 is left out because it keeps its
    // small copy.
    for (int i = 8; i < 28; ++i) {
        if (i != 16) {
            EXPECT_EQ(coverOf(h, i)->image->width(), 180) << i;
        }
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(coverOf(h, i)->image->width(), 40) << i;
    h.gallery().slideTo(5);
    answerCovers(h, 100);
    // Page 5 makes pages 3 to 7 near, so only cards 28 to 31 are new. Card 16 is near as well but
    // is not asked for again. Page 2 is now three pages away and goes back to small copies.
    EXPECT_EQ(coversAsked(h), asked + 16 + 4);  // page 7's
    for (int i = 8; i < 12; ++i) EXPECT_EQ(coverOf(h, i)->image->width(), 40) << i;
}

// The limit of four applies to running loads, not to cards on show. Otherwise each reload of the
// list would add four more requests to those still open.
TEST(GalleryCovers, LoadsOfCardsGoneCountUntilTheyEnd) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(8));
    auto old = h.gallery().cards()[0].loader;
    h.gallery().loadCerita();
    h.reply(storiesUpTo(8).dump());
    // The four old loads still run: the new cards wait.
    EXPECT_TRUE(underWay(h).empty());
    // One old load ends and frees one place, so exactly one new cover starts.
    WorksheetHarness::answer(*old, 64, 48);
    EXPECT_EQ(underWay(h), (std::vector<int>{0}));
}

// ---- paging -------------------------------------------------------------------------------

struct DragCase {
    const char* name;
    int startPage;
    // Negative values move the pointer left, towards the next page.
    double dx;  // px
    int endPage;
};
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class GalleryDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(GalleryDrag, TurnsThePageOnlyPast120Px) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(9));  // three pages
    auto& g = h.gallery();
    // Puts the gallery on the start page without a drag, so that the drag under test is the first
    // one.
    g.pageIndex = GetParam().startPage;
    g.slideTo(GetParam().startPage);
    // The first card of the start page. Its middle is 70 px above its lower edge and the next row
    // begins 40 px below that edge, so a release 90 px under the middle is 20 px into the gap.
    rt::Point p = h.middleOf(4 * GetParam().startPage);
    h.s->command("down " + h.num(p.x) + " " + h.num(p.y));
    // Released in the gap below the card, so that no tap follows.
    h.s->command("move " + h.num(p.x + GetParam().dx) + " " + h.num(p.y + 90));
    // The cards follow the pointer sideways only, at once.
    EXPECT_DOUBLE_EQ(h.obj("mcpoint")->x, -1280.0 * GetParam().startPage + GetParam().dx);
    // 136 is the container's resting height. The pointer has moved 90 px down, and none of it may
    // show here.
    EXPECT_DOUBLE_EQ(h.obj("mcpoint")->y, 136);
    h.s->command("up " + h.num(p.x + GetParam().dx) + " " + h.num(p.y + 90));
    EXPECT_EQ(g.pageIndex, GetParam().endPage);
    EXPECT_DOUBLE_EQ(h.obj("mcpoint")->x, -1280.0 * GetParam().endPage);
    auto* dots = h.obj("mcDotContainer");
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(dots->children()[k]->alpha, k == GetParam().endPage ? 1.0 : 0.3);
    EXPECT_EQ(h.clip->currentFrame(), 2);
    // The move handler belongs to a drag in progress and must be gone after the release, or the
    // cards would go on following the pointer.
    EXPECT_TRUE(h.stage().handlers(rt::ev::move).empty());
}

// The pairs 120 and 121 fix the limit in both directions: exactly 120 stays, one more turns. At
// either end of the list the cards return to the page they were on, and even 2000 px, more than a
// page's width, turns only one page.
INSTANTIATE_TEST_SUITE_P(
    Gallery, GalleryDrag,
    ::testing::Values(DragCase{"left_120_stays", 0, -120, 0}, DragCase{"left_121_next", 0, -121, 1},
                      DragCase{"right_120_stays", 1, 120, 1},
                      DragCase{"right_121_previous", 1, 121, 0},
                      DragCase{"right_on_the_first_page", 0, 500, 0},
                      DragCase{"left_past_the_last_page_springs_back", 2, -900, 2},
                      DragCase{"far_left_moves_one_page", 0, -2000, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gallery, AReleaseThatEndsNoDragOnTheCardsMovesNoPage) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(9));
    h.drag(h.middleOf(0), -300);
    // A real drag comes first, so that anything it left behind would make the later releases move
    // the page.
    ASSERT_EQ(h.gallery().pageIndex, 1);
    // A press between the cards, on the dots or outside them starts no drag.
    for (rt::Point p : {rt::Point{570, 246}, rt::Point{110, 548}, rt::Point{640, 30}}) {
        // The first point lies between the columns: a left card ends at 100 + 450 = 550 and the
        // right one starts at 590. If a drag did start at any of the points, 400 px to the right
        // would turn back to page 0.
        h.drag(p, 400);
        EXPECT_EQ(h.gallery().pageIndex, 1);
        EXPECT_DOUBLE_EQ(h.obj("mcpoint")->x, -1280);
    }
}

TEST(Gallery, ATapOpensTheStoryAndASwipeOpensNone) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(9));
    // A swipe that starts and ends on one card turns the page only.
    h.drag(h.middleOf(1), -200);
    // The cards move along with the pointer, so press and release fall on the same card. Only the
    // 200 px covered keep this from being a tap.
    EXPECT_EQ(h.gallery().pageIndex, 1);
    EXPECT_EQ(h.clip->currentFrame(), 2);
    // A drag of 120 px or less is no swipe: the page stays and the story opens.
    h.drag(h.middleOf(5), 120);
    // Exactly 120 px turns no page, and the same limit decides whether the card opens. The two
    // rules have to agree, or a drag could do both or neither.
    EXPECT_EQ(h.clip->currentFrame(), 3);
    ASSERT_TRUE(h.clip->dataDetail);
    EXPECT_EQ(*h.clip->dataDetail, storyNo(5));
    EXPECT_EQ(h.text("txtDetailJudul"), "Cerita 5");
}

TEST(Gallery, ATapOnACardHandsItsStoryToTheDetailAfterCleaningUp) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(6));
    // Turns to page 1, because card 5 can only be tapped once it is on screen.
    h.drag(h.middleOf(0), -200);
    // Drops the events recorded so far, so that the unbindings collected below come from the tap
    // alone.
    h.s->clearEvents();
    auto p = h.middleOf(5);
    h.s->command("tapxy " + h.num(p.x) + " " + h.num(p.y));
    EXPECT_EQ(h.clip->currentFrame(), 3);
    EXPECT_EQ(h.clip->dataDetail->at("judul_cerita"), "Cerita 5");
    // Every binding of the gallery went before frame 3 was shown.
    std::vector<std::string> unbound;
    size_t frame3 = 0;
    for (size_t i = 0; i < h.s->events().size(); ++i) {
        auto& e = h.s->events()[i];
        // Remembers the index of the first event that shows frame 3, with 0 for none seen yet.
        // Events are read in order, so an unbinding that comes after it finds a value other than 0
        // and fails.
        if (e["ev"] == "frame" && e.value("n", 0) == 3 && !frame3) frame3 = i;
        if (e["ev"] == "unbind") {
            unbound.push_back(e["handler"]);
            EXPECT_EQ(frame3, 0u) << e.dump();
        }
    }
    // Makes sure these four handlers really were unbound. The loop above only checks the order and
    // would pass with no unbinding at all.
    for (const char* h2 : {"dragStop", "dragStart", "kembaliForm", "bukaDetail"})
        EXPECT_NE(std::find(unbound.begin(), unbound.end(), h2), unbound.end()) << h2;
    EXPECT_TRUE(h.stage().handlers(rt::ev::up).size() <= 1);  // the detail's stopScroll, if any
    EXPECT_FALSE(h.stage().isBound(rt::ev::up, "dragStop"));
    EXPECT_TRUE(h.gallery().cards().empty());
}

// ---- entering and leaving -----------------------------------------------------------------

TEST(Gallery, EachShowingLoadsTheListAfreshAndStartsOnTheFirstPage) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(9));
    EXPECT_EQ(worksheet::net::urlOf(*h.gallery().ceritaLoader),
              std::string(kBase) + "/server_api/cerita/get_cerita.php");
    h.drag(h.middleOf(0), -300);
    h.drag(h.middleOf(4), -300);
    ASSERT_EQ(h.gallery().pageIndex, 2);
    // Holding the first loader keeps its memory in use, so the new one cannot get the same address
    // and the comparison below is sound.
    auto first = h.gallery().ceritaLoader;
    auto p = h.middleOf(8);
    h.s->command("tapxy " + h.num(p.x) + " " + h.num(p.y));
    ASSERT_EQ(h.clip->currentFrame(), 3);
    h.s->command("tap kembaliBtn");
    ASSERT_EQ(h.clip->currentFrame(), 2);
    EXPECT_NE(h.gallery().ceritaLoader, first);
    // The old cards went when the gallery was left, and none appear until the new list has
    // arrived.
    EXPECT_TRUE(h.gallery().cards().empty());
    h.reply(storiesUpTo(9).dump());
    EXPECT_EQ(h.gallery().pageIndex, 0);
    EXPECT_DOUBLE_EQ(h.obj("mcpoint")->x, 0);
    EXPECT_EQ(h.gallery().cards().size(), 9u);
    // Bindings are held once, however often the gallery was shown.
    EXPECT_EQ(h.stage().handlers(rt::ev::up), std::vector<std::string>{"dragStop"});
    // A handler bound a second time would run twice for one tap.
    EXPECT_EQ(h.obj("kembaliBtn")->handlers(rt::ev::tap), std::vector<std::string>{"kembaliForm"});
}

TEST(Gallery, TheBackButtonCleansUpAndReturnsToTheForm) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(5));
    h.s->command("tap kembaliBtn");
    EXPECT_EQ(h.clip->currentFrame(), 1);
    EXPECT_TRUE(h.stage().handlers(rt::ev::up).empty());
    EXPECT_TRUE(h.stage().handlers(rt::ev::move).empty());
    EXPECT_TRUE(h.gallery().cards().empty());
    EXPECT_FALSE(h.gallery().ceritaLoader);
}

TEST(Gallery, OffTheStageTheGalleryStartsWhenTheClipIsShown) {
    WorksheetHarness h;
    h.clip->removeFromParent();
    h.openGallery();
    // Without a stage nothing may be requested yet. The gallery waits on the clip's addedToStage
    // event instead.
    EXPECT_FALSE(h.gallery().ceritaLoader);
    EXPECT_TRUE(h.clip->isBound(rt::ev::addedToStage, "initGaleri"));
    h.stage().addChild(h.clip);
    // The handler takes itself off when it runs, so adding the clip again later cannot start the
    // gallery a second time through it.
    EXPECT_FALSE(h.clip->isBound(rt::ev::addedToStage, "initGaleri"));
    ASSERT_TRUE(h.gallery().ceritaLoader);
    EXPECT_EQ(h.gallery().pageWidth, 1280);
}

TEST(Gallery, TheClipGoingAwayWithoutItsCleanUpLeavesTheStageSafe) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(5));
    auto p = h.middleOf(0);
    // Leaves a drag open, so that the clip goes away at the moment when the gallery has most bound
    // to the stage.
    h.s->command("down " + h.num(p.x) + " " + h.num(p.y));
    // The root leaves the worksheet's screen: the clip goes with no notice.
    h.clip->removeFromParent();
    // The stage gave up its reference on removal and this drops the harness's own. The moves and
    // releases that follow must not reach a gallery that no longer exists.
    h.clip.reset();
    EXPECT_TRUE(h.stage().handlers(rt::ev::up).empty());
    h.s->command("move 100 100");
    h.s->command("up 100 100");
}

TEST(Gallery, TheClipGoingAwayWhileItsListAndCoversLoadLeavesNoHandlerOnThem) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(5));
    // Held here as a client may hold them: a cover load, and a list asked for again.
    auto cover = h.gallery().cards()[0].loader;
    // Asking again leaves the present cards and their cover loads in place until the reply comes,
    // so a list and covers are under way together.
    h.gallery().loadCerita();
    auto list = h.gallery().ceritaLoader;
    ASSERT_TRUE(cover && list);
    std::weak_ptr<rt::DisplayObject> gone = h.clip;
    h.clip->removeFromParent();
    h.clip.reset();
    // Stops the test if something still holds the clip, since the checks on the handlers would
    // then say nothing about its destruction.
    ASSERT_TRUE(gone.expired());
    for (const char* type : {worksheet::net::kComplete, worksheet::net::kIoError})
        for (auto* loader : {cover.get(), list.get()})
            EXPECT_TRUE(loader->handlers(type).empty()) << type;
    // The replies arrive: nothing is left to run into the gallery that is gone.
    WorksheetHarness::answer(*cover, 120, 90);
    rt::Event reply;
    reply.type = worksheet::net::kComplete;
    reply.text = storiesUpTo(2).dump();
    list->dispatch(reply);
}

// ---- a thousand stories -------------------------------------------------------------------

TEST(Gallery, AThousandStoriesDrawOnlyThePagesAroundTheOneInView) {
    WorksheetHarness h;
    h.galleryOf(storiesUpTo(1000));
    auto& g = h.gallery();
    // Lists the pages with at least one visible card. Comparing with the last entry is enough to
    // name each page once, because the cards of a page stand next to each other.
    auto shown = [&] {
        std::vector<int> pages;
        for (size_t i = 0; i < g.cards().size(); ++i)
            if (g.cards()[i].card->visible && (pages.empty() || pages.back() != int(i / 4)))
                pages.push_back(static_cast<int>(i / 4));
        return pages;
    };
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    for (int k = 0; k < 5; ++k) h.drag(h.middleOf(4 * g.pageIndex), -200);
    EXPECT_EQ(g.pageIndex, 5);
    // One page before the current one and two after it are drawn.
    EXPECT_EQ(shown(), (std::vector<int>{4, 5, 6, 7}));
    // A long drag brings pages into view that were not drawn before.
    EXPECT_FALSE(g.cards()[32].card->visible);
    // Card 20 is the first on page 5. Dragged 2000 px left, the container stands at -6400 - 2000 =
    // -8400, so pages 6 and 7 are in view. Card 32, on page 8, must then be drawn before the
    // button is released.
    auto p = h.middleOf(20);
    h.s->command("down " + h.num(p.x) + " " + h.num(p.y));
    h.s->command("move " + h.num(p.x - 2000) + " " + h.num(p.y));
    EXPECT_TRUE(g.cards()[32].card->visible);
    h.s->command("up " + h.num(p.x - 2000) + " " + h.num(p.y));
    EXPECT_EQ(g.pageIndex, 6);
    g.slideTo(249);
    // Page 249 is the last of the 250, so only the page before it is drawn as well.
    EXPECT_EQ(shown(), (std::vector<int>{248, 249}));
}

}  // namespace

namespace {
rt::Bitmap* coverOf(WorksheetHarness& h, int card) {
    // at() throws for an index past the end, so a wrong card number fails the test where it is
    // used.
    return pictureOf(h.gallery().cards().at(card));
}
}  // namespace
