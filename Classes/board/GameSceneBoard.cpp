// The board's drawn frame and its layers: checkered tiles, borders and corner pieces around the
// used squares, centred on screen, and the cells with the effect layers above them.
#include <algorithm>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "game/BoardClip.h"

namespace {

// One picture of the frame, gathered for a square before any sprite is made. The position is the
// middle of the picture in the layer's own units, and z orders it inside borderLayer, where
// corners at 2 cover the ends of the straight borders at 1.
struct FramePiece {
    const char* picture;
    float rotation;
    eng::Vec2 pos;
    int z;
};

} // namespace

void GameScene::setupBoard() {
    tileLayer = eng::Layer::create();
    borderLayer = eng::Layer::create();
    int minRow = kBoardRows - 1, minCol = kBoardCols - 1, maxRow = 0, maxCol = 0;
    // Edge squares ask about neighbours one step off the board, such as column -1, so the frame
    // relies on cellAt answering null there.
    auto exists = [this](int row, int col) { return cellAt(row, col) != nullptr; };
    const eng::Size edgeSize = eng::Sprite::createFromFrameOrFile("edge.png")->contentSize();
    const float ew = edgeSize.width;
    const float eh = edgeSize.height;

    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            if (!exists(row, col)) continue;
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
            minCol = std::min(minCol, col);
            maxCol = std::max(maxCol, col);

            // Lower left corner of the square. Row 0 is the bottom row, since y grows with the
            // row, which is why the neighbour above is row + 1.
            float x0 = col * kSquareSize + 20;
            float y0 = row * kSquareSize + 105;
            eng::Ptr<eng::Sprite> tile =
                eng::Sprite::createFromFrameOrFile((row + col) % 2 == 0 ? "cell_even.png" : "cell_odd.png");
            tile->setAnchorPoint({0, 0});
            tile->setPosition(x0, y0);
            tileLayer->addChild(tile);
            float w = tile->contentSize().width;
            float h = tile->contentSize().height;

            bool left = exists(row, col - 1), right = exists(row, col + 1);
            bool above = exists(row + 1, col), below = exists(row - 1, col);

            std::vector<FramePiece> pieces;
            // Straight borders are centred 4 units outside the tile's side, and the same picture
            // is turned by 90 degrees for the vertical sides.
            if (!left) pieces.push_back({"border.png", 90, {x0 - 4, y0 + h / 2}, 1});
            if (!right) pieces.push_back({"border.png", 90, {x0 + w + 4, y0 + h / 2}, 1});
            if (!above) pieces.push_back({"border.png", 0, {x0 + w / 2, y0 + h + 4}, 1});
            if (!below) pieces.push_back({"border.png", 0, {x0 + w / 2, y0 - 4}, 1});
            // Outer corners where two borders meet.
            if (!above && !left)
                pieces.push_back({"edge.png", 180, {x0 - 8 + ew / 2, y0 + h + 8 - eh / 2}, 2});
            // The corner's outer sides lie 8 units beyond the tile: with ew = 30 the middle is at
            // x0 + 7 and the left side at x0 - 8.
            if (!below && !left) pieces.push_back({"edge.png", 90, {x0 - 8 + ew / 2, y0 - 8 + eh / 2}, 2});
            if (!above && !right)
                pieces.push_back({"edge.png", -90, {x0 + w + 8 - ew / 2, y0 + h + 8 - eh / 2}, 2});
            if (!below && !right)
                pieces.push_back({"edge.png", 0, {x0 + w + 8 - ew / 2, y0 - 8 + eh / 2}, 2});
            // Inner corners where the frame turns round a diagonal neighbour.
            if (!above && exists(row + 1, col - 1))
                pieces.push_back({"edge.png", 90, {x0 + ew / 2, y0 + h + 10}, 2});
            // Only the squares under and over a gap draw its inner corners, so none is drawn
            // twice. A single hole inside the board gets two from the square below it and two from
            // the one above.
            if (!above && exists(row + 1, col + 1))
                pieces.push_back({"edge.png", 0, {x0 + w - ew / 2, y0 + h + 10}, 2});
            if (!below && exists(row - 1, col - 1))
                pieces.push_back({"edge.png", 180, {x0 + ew - 10, y0 - 10}, 2});
            if (!below && exists(row - 1, col + 1))
                pieces.push_back({"edge.png", -90, {x0 + w - 10, y0 - 10}, 2});

            for (const FramePiece& piece : pieces) {
                eng::Ptr<eng::Sprite> sprite = eng::Sprite::createFromFrameOrFile(piece.picture);
                sprite->setAnchorPoint({0.5f, 0.5f});
                sprite->setRotation(piece.rotation);
                sprite->setPosition(piece.pos);
                borderLayer->addChild(sprite, piece.z);
            }
        }
    }

    // Integer halves on purpose: the board sits on whole units.
    int xOffset = (525 - (maxCol - minCol) * 75) / 2 - minCol * 75;
    // The span runs from the first to the last used square, one less than the number of rows. Rows
    // 1 to 7 give (675 - 450) / 2 = 112, less 75 for the unused row 0, so 37. The 75 here has to
    // match kSquareSize for the board to stay centred.
    int yOffset = (675 - (maxRow - minRow) * 75) / 2 - minRow * 75;
    eng::Vec2 origin(static_cast<float>(xOffset), visibleOrgin.y / 2 + static_cast<float>(yOffset));
    for (eng::Layer* layer : {tileLayer.get(), borderLayer.get()}) {
        layer->setAnchorPoint({0, 0});
        layer->setPosition(origin);
    }
    // Leaves z 1 free for the jewel layer, so borders cover jewels at the rim.
    boardLayer->addChild(tileLayer, 0);
    boardLayer->addChild(borderLayer, 2);
}

// Needs setupBoard to have run, because the jewel layer takes its position from tileLayer.
void GameScene::showJewelsBoard() {
    jewelLayer = eng::Layer::create();
    // Lower rows are drawn in front: row 0 gets z 10, row 3 gets 7. The selection marker at 20
    // stays above them.
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (cellAt(row, col) != nullptr) jewelLayer->addChild(cells[row][col], 10 - row);
    jewelLayer->setAnchorPoint({0, 0});
    jewelLayer->setPosition(tileLayer->position());
    jewelLayer->setClipPieces(boardClipPieces(*this));
    boardLayer->addChild(jewelLayer, 1);

    detachedJewelLayer = eng::Layer::create();
    detachedJewelLayer->setAnchorPoint({0, 0});
    // This layer and animationLayer hang on the scene, not on boardLayer, and get no clip pieces.
    // Copying the position lines them up with the squares only while boardLayer itself is not
    // offset.
    detachedJewelLayer->setPosition(jewelLayer->position());
    addChild(detachedJewelLayer, 3, kDetachedJewelLayerTag);

    animationLayer = eng::Layer::create();
    animationLayer->setAnchorPoint({0, 0});
    animationLayer->setPosition(jewelLayer->position());
    addChild(animationLayer, 3, kAnimationLayerTag);

    selectionMarker = eng::Sprite::createFromFrameOrFile("cell_selected.png");
    selectionMarker->setPosition(0, 0);
    jewelLayer->addChild(selectionMarker, 20);
    selectionMarker->setVisible(false);
}
