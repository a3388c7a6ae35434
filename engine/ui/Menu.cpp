// MenuItem and Menu. The menu follows one finger at a time: the item under it is highlighted,
// and it fires when the finger lifts over the same item.
#include "engine/ui/Menu.h"

#include "engine/core/Sprite.h"
#include "engine/io/Value.h"

namespace eng {

// --- MenuItem -------------------------------------------------------------------------------

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Ptr<MenuItem> MenuItem::withNodes(Ptr<Node> normal, Ptr<Node> selected, Ptr<Node> disabled,
                                  Callback callback) {
    Ptr<MenuItem> item(new MenuItem());
    if (!item->init() || !item->initWithNodes(std::move(normal), std::move(selected), std::move(disabled),
                                              std::move(callback))) {
        return nullptr;
    }
    return item;
}

Ptr<MenuItem> MenuItem::withImages(const std::string& normal, const std::string& selected,
                                   const std::string& disabled, Callback callback) {
    auto picture = [](const std::string& name) -> Ptr<Node> {
        return name.empty() ? nullptr : Ptr<Node>(Sprite::createFromFrameOrFile(name));
    };
    return withNodes(picture(normal), picture(selected), picture(disabled), std::move(callback));
}

bool MenuItem::initWithNodes(Ptr<Node> normal, Ptr<Node> selected, Ptr<Node> disabled, Callback callback) {
    callback_ = std::move(callback);
    setNormalImage(normal ? std::move(normal) : Node::create());
    setSelectedImage(std::move(selected));
    setDisabledImage(std::move(disabled));
    return true;
}

void MenuItem::replaceImage(Ptr<Node>& slot, Ptr<Node> node) {
    if (slot == node) {
        return;
    }
    if (slot) {
        removeChild(slot.get());
    }
    slot = std::move(node);
    if (slot) {
        // Pictures fill the item's box from its bottom-left corner.
        slot->setAnchorPoint(Vec2(0, 0));
        slot->setPosition(0, 0);
        addChild(slot);
    }
    updateImages();
}

void MenuItem::setNormalImage(Ptr<Node> node) {
    replaceImage(normal_, std::move(node));
    if (normal_) {
        setContentSize(normal_->contentSize());
    }
}

void MenuItem::setSelectedImage(Ptr<Node> node) {
    replaceImage(selectedImage_, std::move(node));
}

void MenuItem::setDisabledImage(Ptr<Node> node) {
    replaceImage(disabled_, std::move(node));
}

void MenuItem::updateImages() {
    Node* shown = normal_.get();
    if (!enabled_ && disabled_) {
        shown = disabled_.get();
    } else if (enabled_ && selected_ && selectedImage_) {
        shown = selectedImage_.get();
    }
    for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()}) {
        if (image != nullptr) {
            image->setVisible(image == shown);
        }
    }
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) {
        selected_ = false;
    }
    updateImages();
}

void MenuItem::selected() {
    selected_ = true;
    updateImages();
}

void MenuItem::unselected() {
    selected_ = false;
    updateImages();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) {
        return;
    }
    Ptr<MenuItem> keepAlive(this); // the callback may remove the item or its whole scene
    const Callback callback = callback_;
    callback(this);
}

bool MenuItem::containsWorldPoint(Vec2 world) const {
    const Size size = contentSize();
    return Rect(0, 0, size.width, size.height).contains(convertToNodeSpace(world));
}

void MenuItem::describeState(Value& out) const {
    out["enabled"] = enabled_;
    if (selected_) {
        out["selected"] = true;
    }
}

// --- Menu -----------------------------------------------------------------------------------

Ptr<Menu> Menu::create(std::initializer_list<Ptr<MenuItem>> items) {
    return create(std::vector<Ptr<MenuItem>>(items));
}

Ptr<Menu> Menu::create(const std::vector<Ptr<MenuItem>>& items) {
    Ptr<Menu> menu(new Menu());
    if (!menu->init() || !menu->initWithItems(items)) {
        return nullptr;
    }
    return menu;
}

bool Menu::initWithItems(const std::vector<Ptr<MenuItem>>& items) {
    setPosition(0, 0);
    setSingleTouch(kHandlerPriority, true);
    for (const Ptr<MenuItem>& item : items) {
        addItem(item);
    }
    return true;
}

void Menu::addItem(Ptr<MenuItem> item, int z, int tag) {
    if (item) {
        addChild(std::move(item), z, tag);
    }
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) {
        cancelTracking();
    }
}

void Menu::setHandlerPriority(int priority) {
    setSingleTouch(priority, swallowsTouches());
}

void Menu::alignItemsVertically(float padding) {
    float total = 0;
    size_t count = 0;
    for (const Ptr<Node>& child : children()) {
        total += child->contentSize().height * child->scaleY();
        ++count;
    }
    if (count > 1) {
        total += padding * static_cast<float>(count - 1);
    }
    float top = total / 2;
    for (const Ptr<Node>& child : children()) {
        const float height = child->contentSize().height * child->scaleY();
        child->setPosition(0, top - height / 2);
        top -= height + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float total = 0;
    size_t count = 0;
    for (const Ptr<Node>& child : children()) {
        total += child->contentSize().width * child->scaleX();
        ++count;
    }
    if (count > 1) {
        total += padding * static_cast<float>(count - 1);
    }
    float left = -total / 2;
    for (const Ptr<Node>& child : children()) {
        const float width = child->contentSize().width * child->scaleX();
        child->setPosition(left + width / 2, 0);
        left += width + padding;
    }
}

MenuItem* Menu::itemAt(Vec2 world) const {
    const auto& items = children();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item != nullptr && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::cancelTracking() {
    if (selected_) {
        selected_->unselected();
    }
    selected_.reset();
    trackedTouch_ = -1;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled_ || trackedTouch_ != -1 || !isVisibleInTree()) {
        return false;
    }
    MenuItem* item = itemAt(touch->location());
    if (item == nullptr) {
        return false;
    }
    trackedTouch_ = touch->id();
    selected_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (touch->id() != trackedTouch_) {
        return;
    }
    MenuItem* item = itemAt(touch->location());
    if (item == selected_.get()) {
        return;
    }
    if (selected_) {
        selected_->unselected();
    }
    selected_ = item;
    if (item != nullptr) {
        item->selected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (touch->id() != trackedTouch_) {
        return;
    }
    trackedTouch_ = -1;
    Ptr<Menu> keepAlive(this);
    Ptr<MenuItem> item = std::move(selected_);
    selected_.reset();
    if (!item) {
        return;
    }
    item->unselected();
    if (item->isEnabled() && itemAt(touch->location()) == item.get()) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    if (touch->id() == trackedTouch_) {
        cancelTracking();
    }
}

void Menu::onExit() {
    cancelTracking(); // the dispatcher forgets this handler, so the touch would never end here
    Layer::onExit();
}

} // namespace eng
