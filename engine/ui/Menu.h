// Buttons: menu items (pictures for normal, pressed and disabled states, a callback) and the
// menu layer that presses them with single touches. Main thread only.
#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Node.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem*)>;

    /// A button from pictures named as atlas frames or image files (frame first, then file);
    /// an empty `selected` or `disabled` name means "show the normal picture".
    static Ptr<MenuItem> withImages(const std::string& normal, const std::string& selected,
                                    const std::string& disabled, Callback callback);
    /// A button from nodes (selected and disabled may be null: the normal one shows instead).
    static Ptr<MenuItem> withNodes(Ptr<Node> normal, Ptr<Node> selected, Ptr<Node> disabled,
                                   Callback callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// A disabled item shows its disabled picture and cannot be pressed.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// The finger went down on (or slid onto) the item: show the pressed picture.
    virtual void selected();
    /// The finger left or lifted: back to the normal picture.
    virtual void unselected();
    bool isSelected() const { return selected_; }
    /// Fires the callback (only while enabled).
    virtual void activate();
    /// True when the world point lies on the item's content box.
    bool containsWorldPoint(Vec2 world) const;

    Node* normalImage() const { return normal_.get(); }
    Node* selectedImage() const { return selectedImage_.get(); }
    Node* disabledImage() const { return disabled_.get(); }
    void setNormalImage(Ptr<Node> node);
    void setSelectedImage(Ptr<Node> node);
    void setDisabledImage(Ptr<Node> node);

    void describeState(Value& out) const override;

  protected:
    MenuItem();
    bool initWithNodes(Ptr<Node> normal, Ptr<Node> selected, Ptr<Node> disabled, Callback callback);

  private:
    void replaceImage(Ptr<Node>& slot, Ptr<Node> node);
    void updateImages();

    Ptr<Node> normal_;
    Ptr<Node> selectedImage_;
    Ptr<Node> disabled_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Layer {
  public:
    /// Asked before ordinary handlers; scroll views sit just before it.
    static constexpr int kHandlerPriority = -128;

    /// A menu at the origin holding the items (kept at their own positions).
    static Ptr<Menu> create(std::initializer_list<Ptr<MenuItem>> items = {});
    static Ptr<Menu> create(const std::vector<Ptr<MenuItem>>& items);

    /// Adds an item (same as addChild for a MenuItem).
    void addItem(Ptr<MenuItem> item, int z = 0, int tag = -1);
    /// A disabled menu claims no touch.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// Changes the touch priority (lower is asked first).
    void setHandlerPriority(int priority);
    /// Stacks the items top to bottom around the menu's origin, `padding` units apart.
    void alignItemsVertically(float padding = 5);
    /// Lines the items up left to right around the menu's origin.
    void alignItemsHorizontally(float padding = 5);
    /// The item being pressed, or nullptr.
    MenuItem* selectedItem() const { return selected_.get(); }
    /// The enabled, visible item under a world point (topmost first), or nullptr.
    MenuItem* itemAt(Vec2 world) const;
    /// Forgets the touch in progress without firing (a scroll view turned it into a drag).
    void cancelTracking();

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

  protected:
    Menu() = default;
    bool initWithItems(const std::vector<Ptr<MenuItem>>& items);

  private:
    Ptr<MenuItem> selected_;
    int trackedTouch_ = -1;
    bool enabled_ = true;
};

} // namespace eng
