// A group that leaves "lkpd3" from the gallery or the detail view and comes back.
#include <gtest/gtest.h>

#include "tests/worksheet/WorksheetSession.h"
#include "worksheet/Gallery.h"

namespace {

TEST(WorksheetReturn, LeavingFromTheGalleryAndComingBackLeavesNoStageHandlerOfIt) {
    wstest::Worksheet w;
    w.fill();
    w.cmd("tap nextBtn");
    ASSERT_EQ(w.clip().currentFrame(), 2);
    w.cmd("tap btn_lkpd_lkpd3");
    ASSERT_EQ(w.s->root().currentLabel(), "inti");
    w.cmd("goto lkpd3");
    EXPECT_EQ(w.clip().currentFrame(), 1);
    auto& stage = w.s->runtime().stage();
    EXPECT_FALSE(stage.isBound(rt::ev::up, "dragStop"));
    EXPECT_FALSE(stage.isBound(rt::ev::move, "dragging"));
    EXPECT_EQ(w.field("txtJudul")->textUtf8(), "Sungai Kembali Jernih");  // nothing typed is lost
}

}  // namespace
