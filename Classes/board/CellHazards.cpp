// A cell's hazards as shown: the ice bomb's counter label and glue growing over a jewel.
#include <algorithm>
#include <string>

#include "board/Cell.h"
#include "board/JewelSprite.h"
#include "engine/core/Actions.h"

namespace {

constexpr int kIceBombStart = 5;
constexpr int kIceBombLabelZ = 2;

} // namespace

void Cell::initIceBomb() {
    // Dropped before the check, so a cell without a jewel picture keeps no old label for
    // showIceBombCount to write to.
    iceBombLabel.reset();
    if (!jewelSprite) return;
    // A counter of 6 shows 5 and 3 shows 3; 0 or less counts as not set and shows 5.
    const int shown =
        std::min(square.iceBombCounter > 0 ? square.iceBombCounter : kIceBombStart, kIceBombStart);
    iceBombLabel = eng::BitmapLabel::create(std::to_string(shown), "game_num.fnt");
    iceBombLabel->setScale(0.9f);
    const eng::Size size = jewelSprite->contentSize();
    iceBombLabel->setPosition(size.width / 2, size.height / 2 - 10);
    jewelSprite->addChild(iceBombLabel, kIceBombLabelZ);
}

void Cell::showIceBombCount(int counter) {
    square.iceBombCounter = counter;
    if (counter != 0 && iceBombLabel) iceBombLabel->setString(std::to_string(counter));
}

void Cell::showGlueSpread(const rules::Square& shown) {
    // This must come first: it rebuilds the jewel picture, and the scaling below has to act on the
    // new one.
    show(shown);
    if (!jewelSprite) return;
    jewelSprite->setScale(0.2f);
    jewelSprite->runAction(eng::ScaleTo::create(0.5f, 1.0f));
}
