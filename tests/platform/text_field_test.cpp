// The text field's editing by whole characters, and its layout of long unbroken runs:
// lines within the box, broken where the layout's own word wrap breaks them, at a cost
// that does not grow with the run for every line.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTextLayout>

#include "platform/display/Widgets.h"
#include "tests/QtApp.h"

namespace {

using Key = rt::KeyInput::Key;

struct Press {
    Key key;
    bool shift = false;
};

struct CaretCase {
    const char* name;
    const char* text;  // UTF-8
    int caret;         // where the caret starts, in units; -1: at the end
    std::vector<Press> keys;
    const char* typed;  // typed after the keys, if anything
    const char* result;
    int selStart, selEnd;  // the selection afterwards, in units
};

class Caret : public ::testing::TestWithParam<CaretCase> {};

TEST_P(Caret, MovesDeletesAndSelectsWholeCharacters) {
    ensureQtApp();
    const CaretCase& c = GetParam();
    rt::TextField t;
    t.setBoxSize(300, 40);
    t.setEditable(true);
    t.setFocused(true);
    t.setText(c.text);
    if (c.caret >= 0) t.setSelection(c.caret, c.caret);
    for (const Press& p : c.keys) {
        rt::KeyInput k;
        k.key = p.key;
        k.shift = p.shift;
        t.handleKey(k, nullptr);
    }
    if (*c.typed) t.insertText(QString::fromUtf8(c.typed));
    EXPECT_EQ(t.textUtf8(), c.result);
    EXPECT_EQ(t.selectionStart(), c.selStart);
    EXPECT_EQ(t.selectionEnd(), c.selEnd);
}

// Units: an emoji of the astral planes is two, a flag four (two regional indicators), a
// thumb with its skin tone four, a family of three joined emoji eight.
INSTANTIATE_TEST_SUITE_P(
    TextField, Caret,
    // clang-format off
    ::testing::Values(
        CaretCase{"LeftTwiceOverAnEmoji", "A😀B", -1, {{Key::Left}, {Key::Left}}, "x", "Ax😀B", 2, 2},
        CaretCase{"RightOverAnEmoji", "A😀B", 1, {{Key::Right}}, "x", "A😀xB", 4, 4},
        CaretCase{"RightOverAMarkedLetter", "e\u0301a", 0, {{Key::Right}}, "x", "e\u0301xa", 3, 3},
        CaretCase{"LeftOverAFlag", "🇮🇩", -1, {{Key::Left}}, "x", "x🇮🇩", 1, 1},
        CaretCase{"BackspaceTakesTheWholeEmoji", "A😀", -1, {{Key::Backspace}}, "", "A", 1, 1},
        CaretCase{"BackspaceTakesTheLetterWithItsMark", "ae\u0301", -1, {{Key::Backspace}}, "", "a", 1, 1},
        CaretCase{"BackspaceTakesAJoinedFamily", "a👨‍👩‍👧", -1, {{Key::Backspace}}, "", "a", 1, 1},
        CaretCase{"DeleteTakesTheWholeFlag", "🇮🇩B", 0, {{Key::Delete}}, "", "B", 0, 0},
        CaretCase{"DeleteTakesTheThumbWithItsTone", "👍🏽!", 0, {{Key::Delete}}, "", "!", 0, 0},
        CaretCase{"ShiftLeftSelectsTheThumbWithItsTone", "A👍🏽", -1, {{Key::Left, true}}, "", "A👍🏽", 1, 5},
        CaretCase{"ShiftRightSelectsTheMarkedLetter", "e\u0301\u0323z", 0, {{Key::Right, true}}, "", "e\u0301\u0323z", 0, 3},
        CaretCase{"ShiftSelectionTypedOver", "a😀😀", -1, {{Key::Left, true}, {Key::Left, true}}, "b", "ab", 2, 2}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

// The lines of `text` as QTextLayout's own word wrap makes them at `width`.
std::vector<std::pair<int, int>> ownWrap(const QString& text, const QFont& font, double width) {
    QTextLayout l(text, font);
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(o);
    std::vector<std::pair<int, int>> lines;
    l.beginLayout();
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        line.setLineWidth(width);
        lines.emplace_back(line.textStart(), line.textLength());
    }
    l.endLayout();
    return lines;
}

// Runs long enough to be cut where the line is full, and one too short for that; the
// layout's own word wrap still copes with these lengths in good time.
TEST(TextFieldLayout, LongRunsBreakWhereTheLineIsFullAndNowhereElse) {
    ensureQtApp();
    const QString word(3000, 'm');
    const QString digits = QString("1234567890").repeated(300);
    const QString marks = QString("e\u0301").repeated(1500);
    const QString story = QString("Hutan bakau menjaga pantai dari abrasi. ").repeated(40);
    // One letter under 600 marks: a long run that takes no room.
    const QString stacked = "e" + QString(600, QChar(0x0301)) + " akhir " + story;
    for (const QString& text : {word, "Nomor karya: " + digits + " selesai.", marks,
                                story + word + " " + story, QString(600, 'w'), stacked}) {
        rt::TextField t;
        t.setBoxSize(400, 378);
        t.setMultiline(true);
        t.setWordWrap(true);
        t.setText(text);
        const double width = t.boxWidth() - 2 * rt::TextField::kPadding;
        std::vector<std::pair<int, int>> lines;
        for (int i = 0; i < t.layout().lineCount(); ++i) {
            QTextLine line = t.layout().lineAt(i);
            EXPECT_LE(line.naturalTextWidth(), width) << "line " << i;
            lines.emplace_back(line.textStart(), line.textLength());
        }
        EXPECT_EQ(lines, ownWrap(text, rt::fontFor(t.format()), width))
            << text.left(40).toStdString();
    }
}

// A popup's message of one 300,000-letter word is set smaller a pixel at a time: each
// smaller size is tried a boxful of lines deep, and the whole text is laid out once.
TEST(TextFieldLayout, TheFitRuleTriesSmallerSizesOnlyAsDeepAsTheBox) {
    ensureQtApp();
    rt::TextField t;
    t.setBoxSize(488, 130);
    t.setMultiline(true);
    t.setWordWrap(true);
    rt::TextFormat f;
    f.size = 22;
    t.setFormat(f);
    t.setFitFloor(15);
    t.setText(QString(300000, 'a'));
    EXPECT_EQ(t.shownSize(), 15);
    const auto& work = t.layoutWork();
    EXPECT_EQ(work.layouts, 8 + 1);  // 22 px to 15 px, then the whole text
    EXPECT_GT(t.numLines(), 1000);
    EXPECT_LT(work.lines - t.numLines(), 8 * 10);
    for (const auto& line : t.lines()) ASSERT_LE(line.length, 200);
}

// A one-line text far longer than its box ends with "…" at the smallest size, as a short
// one does.
TEST(TextFieldLayout, AOneLineTextOfAnyLengthEndsWithTheEllipsis) {
    ensureQtApp();
    for (int length : {60, 300000}) {
        rt::TextField t;
        t.setBoxSize(300, 30);
        t.setFitFloor(14);
        t.setText(QString(length, '7'));
        EXPECT_TRUE(t.elided());
        EXPECT_EQ(t.shownSize(), 14);
        const QString shown = t.layout().text();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_LT(shown.size(), 60);
        rt::TextFormat f = t.format();
        f.size = 14;
        EXPECT_EQ(shown, QFontMetricsF(rt::fontFor(f))
                             .elidedText(t.text(), Qt::ElideRight,
                                         t.boxWidth() - 2 * rt::TextField::kPadding - 1));
        EXPECT_EQ(t.text().size(), length);
    }
}

}  // namespace
