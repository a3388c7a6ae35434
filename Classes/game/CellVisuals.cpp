// The pictures of one cell: background, occupant with its looping overlay, foreground, the
// entrance of refilled jewels and the floating score of a cleared cell.
#include "board/Cell.h"

void Cell::updateBackground() {}
void Cell::updateForegournd() {}
void Cell::updateJewels() {}
void Cell::updateJewelsWithAnimation() {}
void Cell::fillJewelWithType(JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special, int startY) {
    jewelType = type;
    specialType = special;
    (void)startY;
}
void Cell::resumeJewelAnimation() {}
eng::Ptr<eng::BitmapLabel> Cell::createScoreLabel(int score, JEWEL_TYPE type, float delay) {
    (void)type;
    (void)delay;
    return eng::BitmapLabel::create(std::to_string(score), "game_num.fnt");
}
void Cell::addClockOverlay() {}
std::string Cell::jewelFrameName(JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special) {
    (void)type;
    (void)special;
    return "";
}
