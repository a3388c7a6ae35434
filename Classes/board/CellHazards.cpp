// A cell's part in the hazards: the ice bomb's counter and label, freezing, turning into glue,
// and the refill's conversions of a new jewel into an ice bomb, a treasure item or a clock.
#include <string>

#include "board/Cell.h"
#include "board/JewelSprite.h"

namespace {

constexpr int kIceBombStart = 5;
constexpr int kIceBombLabelZ = 2;

// The picture just rebuilt for a refilled jewel: it enters from above the column and stands
// where the old one was drawn, so the refill's fall still plays.
void keepEntrance(Cell& cell, eng::Vec2 drawnAt) {
    if (!cell.jewelSprite) return;
    cell.jewelSprite->resetSwap();
    cell.jewelSprite->addSwapPoint(JewelSprite::kSpawnPoint);
    cell.jewelSprite->addSwapPoint(GridPoint{static_cast<float>(cell.row), static_cast<float>(cell.col)});
    cell.jewelSprite->setPosition(drawnAt);
}

eng::Vec2 drawnPosition(const Cell& cell) {
    return cell.jewelSprite ? cell.jewelSprite->position() : eng::Vec2{};
}

} // namespace

void Cell::initIceBomb() {
    iceBombCounter = kIceBombStart;
    iceBombLabel.reset();
    if (!jewelSprite) return;
    iceBombLabel = eng::BitmapLabel::create(std::to_string(iceBombCounter), "game_num.fnt");
    iceBombLabel->setScale(0.9f);
    const eng::Size size = jewelSprite->contentSize();
    iceBombLabel->setPosition(size.width / 2, size.height / 2 - 10);
    jewelSprite->addChild(iceBombLabel, kIceBombLabelZ);
}

void Cell::updateIceBomb() {
    if (specialType != SPECIAL_ICE_BOMB) return;
    --iceBombCounter;
    // At 0 the bomb explodes this turn; its label keeps the last number until it is rebuilt.
    if (iceBombCounter != 0 && iceBombLabel) iceBombLabel->setString(std::to_string(iceBombCounter));
}

void Cell::freeze() {
    if (specialType == SPECIAL_ICE_BOMB && iceBombCounter == 0) specialType = SPECIAL_NONE;
    if (fgType == FG_NONE) fgType = FG_ICE1;
    updateJewels();
    updateForegournd();
}

void Cell::glueTransform() {
    jewelType = JEWEL_GLUE;
    specialType = SPECIAL_NONE;
    iceBombCounter = 0;
    // The jewel is gone, and with it any clock it carried: glue gives no time back.
    bonusTime = 0;
    fgType = FG_NONE;
    updateJewels();
    updateForegournd();
}

void Cell::iceBombTransform() {
    const eng::Vec2 drawnAt = drawnPosition(*this);
    specialType = SPECIAL_ICE_BOMB;
    updateJewels(); // the ice-bomb picture, its frost and a counter label showing 5
    keepEntrance(*this, drawnAt);
    // The end of this very turn counts the bomb down once, so the player still sees 5 next move.
    iceBombCounter = kIceBombStart + 1;
}

void Cell::transformCollectedItem(JEWEL_TYPE item) {
    const eng::Vec2 drawnAt = drawnPosition(*this);
    jewelType = item;
    specialType = SPECIAL_NONE;
    updateJewels();
    keepEntrance(*this, drawnAt);
}

void Cell::markBonusTimeJewel(int seconds) {
    bonusTime = seconds;
    addClockOverlay();
}
