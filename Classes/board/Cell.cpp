// The cell's data and its own tests: creation, placement and the questions the rules ask of it.
#include "board/Cell.h"

#include "board/JewelSprite.h"
#include "engine/core/Touch.h"

namespace {
// Centre of the square (row, col) in the board frame.
constexpr float kCellOriginX = 57.5f;
constexpr float kCellOriginY = 142.5f;
} // namespace

eng::Ptr<Cell> Cell::create() {
    auto cell = eng::make<Cell>();
    if (!cell->init()) return nullptr;
    return cell;
}

void Cell::init(int row_, int col_, JEWEL_TYPE jewelType_, JEWEL_SPECIAL_TYPE specialType_,
                CELL_BG_TYPE bgType_, CELL_FG_TYPE fgType_) {
    row = row_;
    col = col_;
    jewelType = jewelType_;
    specialType = specialType_;
    bgType = bgType_;
    fgType = fgType_;
    jewelSprite = nullptr;
    bgSprite = nullptr;
    fgSprite = nullptr;
    setPosition(col * kSquareSize + kCellOriginX, row * kSquareSize + kCellOriginY);
    updateJewels();
    updateBackground();
    updateForegournd();
}

bool Cell::canShift() const {
    if (fgType == FG_LOCK1 || fgType == FG_LOCK2) return false;
    return !isBlocker(jewelType) && jewelType != JEWEL_EMPTY;
}

bool Cell::canSwap() const {
    if (fgType != FG_NONE) return false;
    return !isBlocker(jewelType) && jewelType != JEWEL_EMPTY;
}

bool Cell::canMatch() const {
    if (fgType == FG_ICE1 || fgType == FG_ICE2) return false;
    return isColorJewel(jewelType) || jewelType == JEWEL_COLORS;
}

bool Cell::canTransfromGlue() const {
    if (fgType != FG_NONE) return false;
    return isColorJewel(jewelType) || jewelType == JEWEL_COLORS;
}

bool Cell::touchInCell(eng::Touch* touch) const {
    if (!touch || isBlocker(jewelType) || jewelType == JEWEL_EMPTY || fgType != FG_NONE) return false;
    if (!jewelSprite) return false;
    const eng::Size size = jewelSprite->contentSize();
    const eng::Vec2 anchor = jewelSprite->anchorPoint();
    const eng::Vec2 local = jewelSprite->convertToNodeSpace(touch->location()) -
                            eng::Vec2(anchor.x * size.width, anchor.y * size.height);
    return eng::Rect(-size.width / 2, -size.height / 2, size.width, size.height).contains(local);
}

void Cell::onJewelsAnimCompleted() {
    if (jewelType == JEWEL_EMPTY) updateJewels();
}

void Cell::onActionCompleted(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}
