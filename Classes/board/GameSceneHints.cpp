// Move search, the idle hint and the shuffle of a board that has no move left.
#include <optional>

#include "app/GameGlobals.h"
#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "engine/core/Actions.h"

namespace {

bool firesWhenSwapped(const Cell* cell) {
    return isFiringSpecial(cell->specialType);
}

bool movableAndMatchable(const Cell* cell) {
    return cell && cell->canSwap() && cell->canMatch();
}

} // namespace

std::optional<GameScene::SwapPair> GameScene::getSwapCells(Cell* x) {
    if (!x || !x->canMatch()) return std::nullopt; // 0
    const int r = x->row, c = x->col;
    Cell* left = cellAt(r, c - 1);
    Cell* right = cellAt(r, c + 1);
    Cell* up = cellAt(r + 1, c);
    Cell* down = cellAt(r - 1, c);

    // 1: a special swapped with a neighbour fires (a colours jewel with any movable jewel).
    if (firesWhenSwapped(x) && x->canSwap()) {
        for (Cell* n : {left, right, up, down}) {
            if (!movableAndMatchable(n)) continue;
            if (x->specialType == SPECIAL_COLORS || firesWhenSwapped(n)) return SwapPair{x, n};
        }
    }

    // A colours jewel keeps a colour in its data but never joins a run, so colour patterns leave
    // it out; otherwise the hint would show a swap that bounces back. Its own moves are found
    // above, swapped with any neighbour.
    if (x->specialType == SPECIAL_COLORS) return std::nullopt;
    auto ofXsColour = [&](const Cell* cell) {
        return cell->jewelType == x->jewelType && cell->specialType != SPECIAL_COLORS;
    };
    auto fits = [&](int row, int col) -> Cell* {
        Cell* cell = cellAt(row, col);
        return movableAndMatchable(cell) && ofXsColour(cell) ? cell : nullptr;
    };
    auto sameType = [&](const Cell* cell) { return cell && cell->canMatch() && ofXsColour(cell); };
    using Step = std::pair<int, int>;
    // A fitting jewel at one of the offsets from the gap B moves into B.
    auto firstFitAround = [&](Cell* gap, std::initializer_list<Step> offsets) -> std::optional<SwapPair> {
        if (!gap || !gap->canSwap()) return std::nullopt;
        for (auto [dr, dc] : offsets)
            if (Cell* jewel = fits(gap->row + dr, gap->col + dc)) return SwapPair{jewel, gap};
        return std::nullopt;
    };

    // 2-5: X and a neighbour of its type make two; a third jewel moves in beyond them.
    if (sameType(left))
        if (auto pair = firstFitAround(cellAt(r, c - 2), {{-1, 0}, {1, 0}, {0, -1}})) return pair;
    if (sameType(right))
        if (auto pair = firstFitAround(cellAt(r, c + 2), {{-1, 0}, {1, 0}, {0, 1}})) return pair;
    if (sameType(up))
        if (auto pair = firstFitAround(cellAt(r + 2, c), {{0, -1}, {0, 1}, {1, 0}})) return pair;
    if (sameType(down))
        if (auto pair = firstFitAround(cellAt(r - 2, c), {{0, -1}, {0, 1}, {-1, 0}})) return pair;

    // 6-9: X and a jewel two away of its type; the third jewel fills the gap from the side.
    if (sameType(cellAt(r, c - 2)))
        if (auto pair = firstFitAround(left, {{-1, 0}, {1, 0}})) return pair;
    if (sameType(cellAt(r, c + 2)))
        if (auto pair = firstFitAround(right, {{-1, 0}, {1, 0}})) return pair;
    if (sameType(cellAt(r + 2, c)))
        if (auto pair = firstFitAround(up, {{0, -1}, {0, 1}})) return pair;
    if (sameType(cellAt(r - 2, c)))
        if (auto pair = firstFitAround(down, {{0, -1}, {0, 1}})) return pair;
    return std::nullopt;
}

bool GameScene::checkMatch(Cell* cell) {
    return getSwapCells(cell).has_value();
}

bool GameScene::checkNoMoreMatch() {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Cell* cell = cellAt(row, col); cell && checkMatch(cell)) return true;
    return false;
}

int GameScene::recommendJewelSwap() {
    std::vector<SwapPair> moves;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (auto pair = getSwapCells(cellAt(row, col))) moves.push_back(*pair);
    if (moves.empty()) return 0;
    const SwapPair& pick = moves[static_cast<size_t>(lrand48()) % moves.size()];
    recommendCell1 = pick.first;
    recommendCell2 = pick.second;
    hintShown = true;
    for (Cell* cell : {pick.first, pick.second})
        if (cell->jewelSprite) cell->jewelSprite->runRecommendAction();
    idleTime = 0;
    return 1;
}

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
    afterDelay(1.2f, [this] { onShuffleBoard(); });
}

void GameScene::onShuffleBoard() {
    playEffect("shuffle_board.mp3");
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
        const bool givingUp = shuffleCount > 4;
        if (givingUp) endLevelByGoals();
        processing = true;
        if (!givingUp) shuffleJewelBoard();
        return;
    }
    maxHitDelay = 0;
    if (checkMatchesOnBoard()) {
        afterDelay(maxHitDelay + 0.2f, [this] { fixJewelBoard(); });
        return;
    }
    onProcessingCompleted();
}
