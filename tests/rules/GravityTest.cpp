// Gravity and refill in the core: straight falls through holes, diagonal slides past squares
// nothing can reach from above, locked pieces staying put, and the seconds each path takes.
#include "RulesFixture.h"

namespace {

using namespace rulestest;

// The three-across move of the stripes: (0, 0..2) clear and every column above falls one row.
rules::Board threeAcross() {
    return stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}});
}
const rules::Move kThreeAcross{{0, 3}, {0, 2}};

// The falls and refills of the first gravity wave (they all start at the same moment); later
// waves depend on the colours dealt.
std::vector<Event> firstGravityWave(const std::vector<Event>& events) {
    std::vector<Event> wave;
    for (const Event& e : events) {
        if (e.kind != EventKind::Fall && e.kind != EventKind::Spawn) continue;
        if (!wave.empty() && e.delay != wave.front().delay) break;
        wave.push_back(e);
    }
    return wave;
}

const Event* eventAt(const std::vector<Event>& events, EventKind kind, Pos pos) {
    for (const Event& e : events)
        if (e.kind == kind && e.pos == pos) return &e;
    return nullptr;
}

TEST(GravityTest, PiecesFallARowAndNewJewelsDropFromAboveTheColumn) {
    rules::Game game = gameOn(threeAcross());
    const std::vector<Event> events = game.play(kThreeAcross);
    const Event* fall = eventAt(events, EventKind::Fall, {0, 0});
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->path, (std::vector<rules::PathPoint>{{1, 0}, {0, 0}}));
    EXPECT_FLOAT_EQ(fall->seconds, 0.15f);
    // The new jewel starts 1136 units up and drops to row 9's centre (9 x 75 + 142.5).
    const Event* spawn = eventAt(events, EventKind::Spawn, {9, 0});
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->path, (std::vector<rules::PathPoint>{{-1, -1}, {9, 0}}));
    EXPECT_FLOAT_EQ(spawn->seconds, (1136 - 817.5f) * 0.1f / 75);
    // The swap (0.25 s), the run's blows, 0.2 s, then the wave: falls start together.
    EXPECT_FLOAT_EQ(fall->delay, 0.45f);
    EXPECT_FLOAT_EQ(spawn->delay, 0.45f);
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            EXPECT_FALSE(game.board().at(row, col)->empty());
}

TEST(GravityTest, APieceFallsThroughAHoleAndSlidesPastABlockedColumn) {
    rules::Board board = threeAcross();
    board.slot(1, 0).exists = false;          // a hole above (0, 0)
    board.at(2, 1)->jewel = JEWEL_STONE_LVL1; // nothing falls into (1, 1) from above
    rules::Game game = gameOn(board);
    const std::vector<Event> wave = firstGravityWave(game.play(kThreeAcross));
    const Event* through = eventAt(wave, EventKind::Fall, {0, 0});
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(through->path, (std::vector<rules::PathPoint>{{2, 0}, {0, 0}}));
    EXPECT_FLOAT_EQ(through->seconds, 2 * 0.15f);
    // (1, 1) falls to (0, 1); the square it left, under the stone, takes a diagonal slide.
    ASSERT_NE(eventAt(wave, EventKind::Fall, {0, 1}), nullptr);
    const Event* slide = eventAt(wave, EventKind::Fall, {1, 1});
    ASSERT_NE(slide, nullptr);
    ASSERT_GE(slide->path.size(), 2u);
    const rules::PathPoint before = slide->path[slide->path.size() - 2];
    EXPECT_EQ(before.row, 2);
    EXPECT_NE(before.col, 1);
    // Each row of a straight fall takes 0.15 s, the diagonal step 0.21 s.
    EXPECT_FLOAT_EQ(slide->seconds, 0.15f * static_cast<float>(slide->path.size() - 2) + 0.21f);
    for (const Event& e : wave)
        EXPECT_FALSE(e.path.front() == (rules::PathPoint{2, 1})) << "the stone never moves";
}

TEST(GravityTest, APieceFallingTheWholeColumnKeepsEverySquareOfItsPath) {
    // The longest path a wave records: the top piece of a column emptied below it falls nine
    // rows, one square at a time.
    rules::Board board = threeAcross();
    for (int row = 0; row < kBoardRows - 1; ++row) {
        board.at(row, 7)->jewel = JEWEL_EMPTY;
        board.at(row, 7)->special = SPECIAL_NONE;
    }
    rules::Game game = gameOn(board);
    const std::vector<Event> wave = firstGravityWave(game.play(kThreeAcross));
    const Event* fall = eventAt(wave, EventKind::Fall, {0, 7});
    ASSERT_NE(fall, nullptr);
    std::vector<rules::PathPoint> wholeColumn;
    for (int row = kBoardRows - 1; row >= 0; --row)
        wholeColumn.push_back({row, 7});
    EXPECT_EQ(fall->path, wholeColumn);
    EXPECT_FLOAT_EQ(fall->seconds, 9 * 0.15f);
}

TEST(GravityTest, PiecesAboveSeveralGapsOfAColumnFallInTheirOrderPastAHole) {
    // Column 6: empty squares at rows 1, 3 and 4 and a hole at row 6. Every piece above a gap
    // falls as far as it goes, the pieces keep their order, and each path lists every square
    // passed (the hole is stepped over: two rows, 0.3 s).
    rules::Board board = threeAcross();
    for (int row : {1, 3, 4}) {
        board.at(row, 6)->jewel = JEWEL_EMPTY;
        board.at(row, 6)->special = SPECIAL_NONE;
    }
    board.slot(6, 6).exists = false;
    const JEWEL_TYPE before[] = {board.at(2, 6)->jewel, board.at(5, 6)->jewel, board.at(7, 6)->jewel,
                                 board.at(8, 6)->jewel, board.at(9, 6)->jewel};
    rules::Game game = gameOn(board);
    const std::vector<Event> wave = firstGravityWave(game.play(kThreeAcross));
    struct Expected {
        int to;
        std::vector<rules::PathPoint> path;
        float seconds;
    };
    const Expected expected[] = {
        {1, {{2, 6}, {1, 6}}, 0.15f},
        {2, {{5, 6}, {4, 6}, {3, 6}, {2, 6}}, 3 * 0.15f},
        {3, {{7, 6}, {5, 6}, {4, 6}, {3, 6}}, 0.3f + 2 * 0.15f},
        {4, {{8, 6}, {7, 6}, {5, 6}, {4, 6}}, 0.15f + 0.3f + 0.15f},
        {5, {{9, 6}, {8, 6}, {7, 6}, {5, 6}}, 2 * 0.15f + 0.3f},
    };
    for (const Expected& e : expected) {
        const Event* fall = eventAt(wave, EventKind::Fall, {e.to, 6});
        ASSERT_NE(fall, nullptr) << "row " << e.to;
        EXPECT_EQ(fall->path, e.path) << "row " << e.to;
        EXPECT_FLOAT_EQ(fall->seconds, e.seconds) << "row " << e.to;
        EXPECT_EQ(fall->square.jewel, before[e.to - 1]) << "row " << e.to;
    }
    for (int row : {7, 8, 9})
        EXPECT_NE(eventAt(wave, EventKind::Spawn, {row, 6}), nullptr) << "row " << row;
}

TEST(GravityTest, ALockedPieceStaysAndTheSquareBelowItIsFilledFromTheSide) {
    rules::Board board = threeAcross();
    board.at(2, 0)->fg = FG_LOCK1;
    rules::Game game = gameOn(board);
    const std::vector<Event> wave = firstGravityWave(game.play(kThreeAcross));
    for (const Event& e : wave)
        EXPECT_FALSE(e.path.front() == (rules::PathPoint{2, 0})) << "the locked piece never moves";
    // (1, 0) fell to (0, 0); nothing enters (1, 0) from above, so a neighbour slides in.
    const Event* slide = eventAt(wave, EventKind::Fall, {1, 0});
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->path.front().col, 1);
    EXPECT_EQ(eventAt(wave, EventKind::Spawn, {1, 0}), nullptr);
}

TEST(GravityTest, APieceFallsIntoAnEmptyLockedSquareAndTheColumnAboveFollows) {
    // A lock that lost its jewel (a two-layer lock's first blow) is still a square to fall into.
    rules::Board board = threeAcross();
    board.at(0, 5)->jewel = JEWEL_EMPTY;
    board.at(0, 5)->fg = FG_LOCK1;
    rules::Game game = gameOn(board);
    const std::vector<Event> wave = firstGravityWave(game.play(kThreeAcross));
    const Event* intoLock = eventAt(wave, EventKind::Fall, {0, 5});
    ASSERT_NE(intoLock, nullptr);
    EXPECT_EQ(intoLock->path, (std::vector<rules::PathPoint>{{1, 5}, {0, 5}}));
    const Event* above = eventAt(wave, EventKind::Fall, {1, 5});
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->path, (std::vector<rules::PathPoint>{{2, 5}, {1, 5}}));
    EXPECT_NE(eventAt(wave, EventKind::Spawn, {9, 5}), nullptr);
    EXPECT_EQ(game.board().at(0, 5)->fg, FG_LOCK1);
}

TEST(GravityTest, ATreasureItemReachingTheBottomIsCollected) {
    rules::Board board = threeAcross();
    board.at(1, 1)->jewel = JEWEL_RING;
    rules::LevelSettings settings = movesLevel();
    settings.mode = 2;
    settings.ring = 2;
    rules::Game game = gameOn(board, settings);
    const std::vector<Event> events = game.play(kThreeAcross);
    const Event* collected = first(events, EventKind::Collected);
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(collected->pos, (Pos{0, 1}));
    EXPECT_EQ(collected->value, JEWEL_RING);
    // It leaves 0.02 s after its fall has landed.
    EXPECT_FLOAT_EQ(collected->delay, 0.45f + 0.15f + 0.02f);
    EXPECT_GE(game.status().ringsCollected, 1);
}

} // namespace
