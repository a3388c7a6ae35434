// The core's move lists: the swaps the rules would keep (what the state dump lists), and the
// greedy player's choice among them.
#include "RulesFixture.h"

namespace {

using namespace rulestest;

TEST(MoveSearchTest, AcceptedSwapsAreRunsCombinationsAndColoursJewelsButNeverCoveredOrBlockedSquares) {
    EXPECT_TRUE(rules::acceptedSwaps(stripes()).empty());
    EXPECT_FALSE(rules::anyMoveLeft(stripes()));

    const rules::Board three = stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}});
    EXPECT_EQ(rules::acceptedSwaps(three), (std::vector<rules::Move>{{{0, 2}, {0, 3}}}));

    rules::Board specials = stripes();
    specials.at(6, 2)->special = SPECIAL_BOMB;
    specials.at(6, 3)->special = SPECIAL_THUNDER_VERTICAL;
    specials.at(2, 5)->jewel = JEWEL_COLORS;
    specials.at(2, 5)->special = SPECIAL_COLORS;
    const std::vector<rules::Move> moves = rules::acceptedSwaps(specials);
    // The colours jewel with each of its four neighbours, then the bomb with the thunder.
    const std::vector<rules::Move> expected = {
        {{1, 5}, {2, 5}}, {{2, 4}, {2, 5}}, {{2, 5}, {2, 6}}, {{2, 5}, {3, 5}}, {{6, 2}, {6, 3}}};
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(rules::greedyMove(specials), std::optional<rules::Move>(expected.front()));

    // Covered, blocked or far apart: never a move, whatever the colours.
    rules::Board covered = three;
    covered.at(0, 3)->fg = FG_ICE1;
    EXPECT_TRUE(rules::acceptedSwaps(covered).empty());
    rules::Board blocked = three;
    blocked.at(0, 3)->jewel = JEWEL_GLUE;
    EXPECT_FALSE(rules::isAcceptedSwap(blocked, {0, 2}, {0, 3}));
    EXPECT_FALSE(rules::isAcceptedSwap(three, {0, 1}, {0, 3}));
}

TEST(MoveSearchTest, TheListOfAcceptedSwapsHoldsExactlyTheSwapsTheRulesKeep) {
    // Boards of four colours (so lines abound) with holes, ice, locks, blockers, empty squares,
    // treasure items, colours jewels and specials strewn over them: the scan of every swap lists,
    // in scan order, the neighbour swaps that the swap's own test keeps, and no other.
    rules::RandomSource random(2024);
    int listed = 0;
    for (int boardNo = 0; boardNo < 300; ++boardNo) {
        rules::Board board;
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                rules::Square& s = board.slot(row, col);
                s.exists = random.below(20) != 0;
                s.jewel = static_cast<JEWEL_TYPE>(random.below(4));
                switch (random.below(30)) {
                case 0:
                    s.fg = FG_ICE1;
                    break;
                case 1:
                    s.fg = FG_LOCK1;
                    break;
                case 2:
                    s.jewel = JEWEL_GLUE;
                    break;
                case 3:
                    s.jewel = JEWEL_STONE_LVL1;
                    break;
                case 4:
                    s.jewel = JEWEL_EMPTY;
                    break;
                case 5:
                    s.jewel = JEWEL_RING;
                    break;
                case 6:
                    s.jewel = JEWEL_COLORS;
                    s.special = SPECIAL_COLORS;
                    break;
                case 7:
                    s.special = SPECIAL_COLORS;
                    break; // a colours special keeping a colour
                case 8:
                    s.special = SPECIAL_BOMB;
                    break;
                case 9:
                    s.special = SPECIAL_THUNDER_HORIZONTAL;
                    break;
                case 10:
                    s.special = SPECIAL_ICE_BOMB;
                    break;
                case 11:
                    s.jewel = JEWEL_COLORS;
                    break; // a colours jewel without its special
                default:
                    break;
                }
            }
        }
        std::vector<rules::Move> kept;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                for (Pos next : {Pos{row, col + 1}, Pos{row + 1, col}})
                    if (rules::isAcceptedSwap(board, {row, col}, next)) kept.push_back({{row, col}, next});
        EXPECT_EQ(rules::acceptedSwaps(board), kept) << "board " << boardNo;
        listed += static_cast<int>(kept.size());
    }
    EXPECT_GT(listed, 3000) << "the boards should hold many swaps to test";
}

TEST(MoveSearchTest, TheGreedyPlayerTakesTheSwapMakingTheLongestLine) {
    // A three at (0, 2) from the right, and a four in column 0 by moving (3, 1) left.
    rules::Board board = stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}});
    for (int row : {4, 5, 6})
        board.at(row, 7)->jewel = JEWEL_VIOLET;
    board.at(7, 6)->jewel = JEWEL_VIOLET;
    const std::optional<rules::Move> pick = rules::greedyMove(board);
    ASSERT_TRUE(pick);
    EXPECT_EQ(*pick, (rules::Move{{7, 6}, {7, 7}}));
    rules::Game game = gameOn(board);
    EXPECT_EQ(game.legalMoves(), rules::acceptedSwaps(board));
}

} // namespace
