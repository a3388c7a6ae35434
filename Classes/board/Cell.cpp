// The cell's placement, its touch test and its data as shown.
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

void Cell::init(int row_, int col_, const rules::Square& shown) {
    row = row_;
    col = col_;
    square = shown;
    jewelSprite = nullptr;
    bgSprite = nullptr;
    fgSprite = nullptr;
    // Row 2, col 3 lands at x = 3 * 75 + 57.5 = 282.5 and y = 2 * 75 + 142.5 = 292.5.
    setPosition(col * kSquareSize + kCellOriginX, row * kSquareSize + kCellOriginY);
    updateJewels();
    updateBackground();
    updateForegournd();
}

bool Cell::touchInCell(eng::Touch* touch) const {
    if (!touch || !square.canSwap()) return false;
    if (!jewelSprite) return false;
    const eng::Size size = jewelSprite->contentSize();
    const eng::Vec2 anchor = jewelSprite->anchorPoint();
    // Taking off the anchor's offset moves the origin to the anchor, which the rectangle below is
    // centred on: with anchor 0.5, a 70 wide picture accepts x from -35 to 35.
    const eng::Vec2 local = jewelSprite->convertToNodeSpace(touch->location()) -
                            eng::Vec2(anchor.x * size.width, anchor.y * size.height);
    return eng::Rect(-size.width / 2, -size.height / 2, size.width, size.height).contains(local);
}

void Cell::onActionCompleted(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

const rules::Square& Cell::newestSquare(const rules::Event& event) {
    // With 8 shown, event 5 changes nothing and gets the current square back; event 8 or 9 is
    // accepted. The result may refer into `event`, so use it while the event lives.
    if (event.sequence < shownSequence) return square;
    shownSequence = event.sequence;
    return event.square;
}
