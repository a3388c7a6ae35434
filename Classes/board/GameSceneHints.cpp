// Move search (the rules core's, on the board as it stands), the idle hint and the shuffle of a
// board that has no move left.
#include <optional>

#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"
#include "rules/MoveSearch.h"

// Answers move questions by handing rulesBoard() to the rules search and mapping the squares it
// returns back to the scene's cells. A hint picks one of the found moves at random and holds its
// two cells until resetRecommendCells lets them go. A shuffle runs as a chain of delayed steps:
// shuffleJewelBoard shrinks the jewels, onShuffleBoard swaps them, and onShuffleBoardCompleted
// shuffles again, ends the level, clears lines that have formed or calls onProcessingCompleted.
std::optional<GameScene::SwapPair> GameScene::getSwapCells(Cell* cell) {
    if (cell == nullptr) return std::nullopt;
    const std::optional<rules::Move> move = rules::findMoveAround(rulesBoard(), cell->row, cell->col);
    if (!move) return std::nullopt;
    return SwapPair{cellAt(move->from.row, move->from.col), cellAt(move->to.row, move->to.col)};
}

bool GameScene::checkMatch(Cell* cell) {
    return getSwapCells(cell).has_value();
}

// True means a move is left, so a dead board gives false; onShuffleBoardCompleted negates the
// result.
bool GameScene::checkNoMoreMatch() {
    return rules::anyMoveLeft(rulesBoard());
}

int GameScene::recommendJewelSwap() {
    const std::vector<rules::Move> moves = rules::hintMoves(rulesBoard());
    // With no moves the modulo below would divide by zero.
    if (moves.empty()) return 0;
    const rules::Move& pick = moves[static_cast<size_t>(lrand48()) % moves.size()];
    recommendCell1 = cellAt(pick.from.row, pick.from.col);
    recommendCell2 = cellAt(pick.to.row, pick.to.col);
    hintShown = true;
    for (Cell* cell : {recommendCell1.get(), recommendCell2.get()})
        if (cell->jewelSprite) cell->jewelSprite->runRecommendAction();
    idleTime = 0;
    return 1;
}

// Can be called with no hint up: null cells are skipped and the idle clock still restarts.
void GameScene::resetRecommendCells() {
    for (Cell* cell : {recommendCell1.get(), recommendCell2.get()})
        if (cell && cell->jewelSprite) cell->jewelSprite->stopRecommendAction();
    hintShown = false;
    recommendCell1 = nullptr;
    recommendCell2 = nullptr;
    idleTime = 0;
}

// --- shuffle ---------------------------------------------------------------------------------

void GameScene::forEachJewelSprite(const std::function<void(JewelSprite*)>& fn) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Cell* cell = cellAt(row, col); cell && cell->jewelType != JEWEL_EMPTY && cell->jewelSprite)
                fn(cell->jewelSprite.get());
}

void GameScene::shuffleJewelBoard() {
    ++shuffleCount;
    playEffect("no_more_match.mp3");
    auto banner = eng::Sprite::createFromFrame("no_more_match_txt.png");
    banner->setPosition(320, visibleOrgin.y / 2 + 480 - 10);
    banner->runAction(eng::Sequence::create(
        {eng::Delay::create(0.15f), eng::ScaleTo::create(0.15f, 1.2f),
         eng::MoveBy::create(0.6f, eng::Vec2(0, 20)), eng::FadeOut::create(0.3f),
         eng::CallbackWithNode::create([this](eng::Node* node) { onClearSprite(node); })}));
    boardLayer->addChild(banner, 3);
    forEachJewelSprite([](JewelSprite* sprite) { sprite->runAction(eng::ScaleTo::create(0.5f, 0)); });
    // The banner's actions add up to 1.2 s (0.15 + 0.15 + 0.6 + 0.3), so swapping starts as it
    // ends, after the 0.5 s shrink.
    afterDelay(1.2f, [this] { onShuffleBoard(); });
}

void GameScene::onShuffleBoard() {
    playEffect("shuffle_board.mp3");
    // Treasure items keep their squares, though they shrink and grow with the rest.
    std::vector<Cell*> movable;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Cell* cell = cellAt(row, col); cell && cell->canSwap() && !isTreasureItem(cell->jewelType))
                movable.push_back(cell);
    auto takeAtRandom = [&movable] {
        const size_t index = static_cast<size_t>(lrand48()) % movable.size();
        Cell* cell = movable[index];
        movable.erase(movable.begin() + static_cast<std::ptrdiff_t>(index));
        return cell;
    };
    // Each pass removes two cells, so none is picked twice: 7 cells give 3 swaps and one stays
    // put. Stopping below two keeps takeAtRandom off an empty list.
    while (movable.size() > 1) {
        Cell* a = takeAtRandom();
        Cell* b = takeAtRandom();
        swap(a, b);
    }
    forEachJewelSprite([](JewelSprite* sprite) { sprite->runAction(eng::ScaleTo::create(0.5f, 1)); });
    afterDelay(0.6f, [this] { onShuffleBoardCompleted(); });
}

void GameScene::onShuffleBoardCompleted() {
    if (!checkNoMoreMatch()) {
        // shuffleJewelBoard has already counted this shuffle: counts 1 to 4 try again, 5 ends the
        // level.
        const bool givingUp = shuffleCount > 4;
        if (givingUp) endLevelByGoals();
        processing = true;
        if (!givingUp) shuffleJewelBoard();
        return;
    }
    // Zeroed so a delay left from earlier hits cannot lengthen the wait before fixJewelBoard.
    maxHitDelay = 0;
    if (checkMatchesOnBoard()) {
        afterDelay(maxHitDelay + 0.2f, [this] { fixJewelBoard(); });
        return;
    }
    onProcessingCompleted();
}
