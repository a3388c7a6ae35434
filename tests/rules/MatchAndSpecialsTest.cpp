// Runs and the specials they leave, the special powers and the combinations of two swapped
// specials, read from the events of the swap's own wave (before anything falls).
#include "RulesFixture.h"

namespace {

using namespace rulestest;

// The stripes' bottom rows: row 0 "RGBRGBRG", row 1 "GBRGBRGB", row 2 "BRGBRGBR".
TEST(MatchTest, RunsLeaveTheSpecialTheirShapeCallsFor) {
    const struct {
        const char* name;
        rules::Board board;
        rules::Move move;
        JEWEL_SPECIAL_TYPE special; // left at (0, 2)
        int points;
    } cases[] = {
        {"three", stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}}), {{0, 3}, {0, 2}}, SPECIAL_NONE, 30},
        {"four",
         stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}, {1, 2, 'Y'}}),
         {{1, 2}, {0, 2}},
         SPECIAL_THUNDER_VERTICAL,
         80},
        {"five",
         stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}, {0, 4, 'Y'}, {1, 2, 'Y'}}),
         {{1, 2}, {0, 2}},
         SPECIAL_COLORS,
         200},
        {"crossing",
         stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}, {1, 2, 'Y'}, {2, 2, 'Y'}}),
         {{0, 3}, {0, 2}},
         SPECIAL_BOMB,
         150},
    };
    for (const auto& c : cases) {
        rules::Game game = gameOn(c.board);
        ASSERT_TRUE(rules::isAcceptedSwap(game.board(), c.move.from, c.move.to)) << c.name;
        const std::vector<Event> wave = firstWave(game.play(c.move));
        EXPECT_EQ(hitPoints(wave), c.points) << c.name;
        const Event* made = first(wave, EventKind::SpecialMade);
        if (c.special == SPECIAL_NONE) {
            EXPECT_EQ(made, nullptr) << c.name;
        } else {
            ASSERT_NE(made, nullptr) << c.name;
            EXPECT_EQ(made->pos, (Pos{0, 2})) << c.name;
            EXPECT_EQ(made->value, c.special) << c.name;
        }
        EXPECT_EQ(game.status().movesLeft, 19) << c.name;
        EXPECT_FALSE(game.status().processing) << c.name;
    }
}

TEST(MatchTest, AHorizontalFivesColoursJewelHasNoColourAndAVerticalOnesKeepsIt) {
    // The event carries the square as the run left it, before anything falls.
    rules::Game across = gameOn(stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}, {0, 4, 'Y'}, {1, 2, 'Y'}}));
    const std::vector<Event> acrossEvents = across.play({{1, 2}, {0, 2}});
    const Event* made = first(acrossEvents, EventKind::SpecialMade);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->square.jewel, JEWEL_COLORS);
    // A column of five: rows 0, 1, 3, 4 of column 0 are yellow; (2, 1) moves in.
    rules::Game down = gameOn(stripes({{0, 0, 'Y'}, {1, 0, 'Y'}, {3, 0, 'Y'}, {4, 0, 'Y'}, {2, 1, 'Y'}}));
    const std::vector<Event> downEvents = down.play({{2, 1}, {2, 0}});
    const Event* vertical = first(downEvents, EventKind::SpecialMade);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->value, SPECIAL_COLORS);
    EXPECT_EQ(vertical->square.jewel, JEWEL_YELLOW);
}

TEST(MatchTest, TheLineOfThreeTestAgreesWithTheRunListsOnEverySquare) {
    // Lines broken by a hole, ended by ice or by a colours jewel, at the board's edges, one square
    // apart, and a colours jewel's own colour: the quick test says "in a line" exactly where one
    // of the run lists holds three or more squares.
    const struct {
        const char* name;
        rules::Board board;
        std::vector<Pos> iced;
    } cases[] = {
        {"lines at the edges and one apart", paint({"RRRGBGGB", "BRGBRGBR", "RBGRGBRG", "RGBRGBRG"}), {}},
        {"a hole breaks a line", paint({"RR.RRRBG", "GB.GBRGB", "BR.BRGBR", "GBRGBRGB"}), {}},
        {"ice ends a line", paint({"YYYBYYYY", "BRGBRGBY", "GBRGBRGY"}), {{2, 1}, {0, 7}}},
        {"a colours jewel never joins", paint({"RRCRRGBG", "GBRCBRGB", "BRGRRRBR", "RBGRGBRG"}), {}},
        {"long columns and a cross", paint({"GBRGBRGB", "GRRRBRGB", "GRBGBRGB", "GBRGBRGB"}), {}},
    };
    for (const auto& c : cases) {
        rules::Board board = c.board;
        for (Pos p : c.iced)
            board.at(p)->fg = FG_ICE1;
        int inLine = 0;
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                const rules::Square* s = board.at(row, col);
                if (s == nullptr || !s->canMatch()) continue;
                const Pos p{row, col};
                const bool listed =
                    rules::runOnRow(board, p).size() > 2 || rules::runOnCol(board, p).size() > 2;
                EXPECT_EQ(rules::inLineOfThree(board, p), listed) << c.name << " at " << row << "," << col;
                inLine += listed ? 1 : 0;
            }
        }
        EXPECT_GT(inLine, 0) << c.name;
    }
}

TEST(MatchTest, IceBrokenByARunLetsItsJewelJoinALineFoundInTheSameSearch) {
    // A board that holds runs clears them when the level starts. Yellows at (0, 0) to (0, 2); the
    // blow next to (0, 2) breaks the ice on the violet at (1, 2), which then lines up with the
    // violets at (1, 3) and (1, 4): the same search over the board clears them, before anything falls.
    rules::DealtLevel dealt;
    dealt.board = stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 2, 'Y'}, {1, 2, 'V'}, {1, 3, 'V'}, {1, 4, 'V'}});
    dealt.board.at(1, 2)->fg = FG_ICE1;
    dealt.colorList = {JEWEL_RED, JEWEL_GREEN, JEWEL_BLUE, JEWEL_YELLOW, JEWEL_VIOLET, JEWEL_AQUA};
    dealt.colorCount = 6;
    rules::Game game(movesLevel(), dealt, rules::RandomSource(1));
    const std::vector<Event> wave = firstWave(game.start());
    std::vector<Pos> hit;
    for (const Event& e : wave)
        if (e.kind == EventKind::Hit) hit.push_back(e.pos);
    for (Pos p : {Pos{0, 0}, Pos{0, 1}, Pos{0, 2}, Pos{1, 2}, Pos{1, 3}, Pos{1, 4}})
        EXPECT_NE(std::find(hit.begin(), hit.end(), p), hit.end()) << p.row << "," << p.col;
    EXPECT_EQ(game.board().at(1, 2)->fg, FG_NONE);
}

TEST(MatchTest, AMoveWithoutARunGoesBackAndCostsNothing) {
    rules::Game game = gameOn(stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}}));
    const rules::Board before = game.board();
    const std::vector<Event> events = game.play({{5, 0}, {5, 1}});
    EXPECT_EQ(game.board(), before);
    EXPECT_EQ(game.status().movesLeft, 20);
    ASSERT_NE(first(events, EventKind::SwapRejected), nullptr);
    EXPECT_FLOAT_EQ(first(events, EventKind::SwapRejected)->delay, 0.25f);
    EXPECT_FLOAT_EQ(first(events, EventKind::Settled)->delay, 0.51f);
    // Squares that are not neighbours, or a blocker, are no move at all.
    EXPECT_TRUE(game.play({{0, 0}, {0, 2}}).empty());
    EXPECT_TRUE(game.play({{0, 0}, {1, 1}}).empty());
}

TEST(SpecialsTest, AThunderSweepsItsRowOutwardsAndSetsOffABombOnTheWay) {
    rules::Board board = stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}});
    board.at(0, 0)->special = SPECIAL_THUNDER_HORIZONTAL;
    board.at(0, 5)->special = SPECIAL_BOMB;
    rules::Game game = gameOn(board);
    const std::vector<Event> events = game.play({{0, 3}, {0, 2}});
    const std::vector<Event> wave = firstWave(events);
    // The thunder clears row 0; the bomb at (0, 5), reached 0.4 s later, clears (1, 4..6).
    EXPECT_EQ(squaresHit(wave), 11u);
    std::vector<float> fired;
    for (const Event& e : wave)
        if (e.kind == EventKind::SpecialFired) fired.push_back(e.delay);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_FLOAT_EQ(fired[0], 0.25f);
    EXPECT_FLOAT_EQ(fired[1], 0.25f + 5 * 0.08f);
    // Gravity waits for the farthest blow (column 7, 0.56 s) and 0.2 s more.
    const Event* fall = first(events, EventKind::Fall);
    ASSERT_NE(fall, nullptr);
    EXPECT_NEAR(fall->delay, 0.25 + 7 * 0.08 + 0.2, 1e-5);
}

TEST(SpecialsTest, ABombInARunBlastsTheSquaresAroundIt) {
    rules::Board board = stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}});
    board.at(0, 1)->special = SPECIAL_BOMB;
    rules::Game game = gameOn(board);
    const std::vector<Event> wave = firstWave(game.play({{0, 3}, {0, 2}}));
    // The bomb at (0, 1): its 3 x 3, cut to six squares by the bottom edge, holds the whole run.
    EXPECT_EQ(squaresHit(wave), 6u);
    // The run's (0, 2) scores 10 and is gone before the blast; the bomb and its four other
    // neighbours score 50 each; the run's last square, (0, 0), already blasted, still counts as
    // a run square: 10 more.
    EXPECT_EQ(hitPoints(wave), 10 + 5 * 50 + 10);
}

TEST(CombinationTest, TwoSwappedSpecialsFireTheirCombinationOverTheRightSquares) {
    auto with = [](Pos a, JEWEL_SPECIAL_TYPE sa, Pos b, JEWEL_SPECIAL_TYPE sb) {
        rules::Board board = stripes();
        board.at(a)->special = sa;
        board.at(b)->special = sb;
        if (sa == SPECIAL_COLORS) board.at(a)->jewel = JEWEL_COLORS;
        if (sb == SPECIAL_COLORS) board.at(b)->jewel = JEWEL_COLORS;
        return board;
    };
    const struct {
        const char* name;
        rules::Board board;
        rules::Combination kind;
        size_t squares;
    } cases[] = {
        {"two thunders: a cross", with({4, 3}, SPECIAL_THUNDER_HORIZONTAL, {4, 4}, SPECIAL_THUNDER_VERTICAL),
         rules::Combination::DoubleThunder, 8 + 10 - 1},
        {"thunder and bomb: two rows and two columns",
         with({4, 3}, SPECIAL_THUNDER_VERTICAL, {4, 4}, SPECIAL_BOMB), rules::Combination::ThunderBomb,
         8 + 8 + 10 + 10 - 4},
        {"two bombs: five rows by six columns", with({4, 3}, SPECIAL_BOMB, {4, 4}, SPECIAL_BOMB),
         rules::Combination::DoubleBomb, 30},
        {"two colours jewels: everything", with({4, 3}, SPECIAL_COLORS, {4, 4}, SPECIAL_COLORS),
         rules::Combination::DoubleColors, 80},
    };
    for (const auto& c : cases) {
        rules::Game game = gameOn(c.board);
        const std::vector<Event> wave = firstWave(game.play({{4, 3}, {4, 4}}));
        const Event* combo = first(wave, EventKind::Combination);
        ASSERT_NE(combo, nullptr) << c.name;
        EXPECT_EQ(combo->value, static_cast<int>(c.kind)) << c.name;
        EXPECT_EQ(squaresHit(wave), c.squares) << c.name;
    }
}

TEST(CombinationTest, AColoursJewelClearsItsPartnersColourButNeverFiresOnATreasureItem) {
    rules::Board board = stripes({{4, 3, 'C'}});
    const JEWEL_TYPE partner = board.at(4, 4)->jewel;
    size_t ofPartner = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            ofPartner += board.at(row, col)->jewel == partner;
    rules::Game game = gameOn(board);
    const std::vector<Event> wave = firstWave(game.play({{4, 3}, {4, 4}}));
    EXPECT_EQ(squaresHit(wave), ofPartner + 1);

    rules::Game item = gameOn(stripes({{4, 3, 'C'}, {4, 4, 'r'}}));
    EXPECT_FALSE(rules::isAcceptedSwap(item.board(), {4, 3}, {4, 4}));
    const std::vector<Event> events = item.play({{4, 3}, {4, 4}});
    EXPECT_NE(first(events, EventKind::SwapRejected), nullptr);
}

} // namespace
