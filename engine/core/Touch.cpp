// Touch routing: pixel-to-design conversion, targeted handlers by priority with claiming and
// swallowing, then standard handlers. Registration changes during a dispatch are queued and
// applied when the outermost dispatch returns.
#include "engine/core/Touch.h"

#include "engine/core/Node.h"
#include "engine/io/Log.h"

#include <algorithm>

namespace eng {

// Shifts the current points into the previous ones before overwriting them, so a handler can take
// location() minus previousLocation() as the step of this move. The start points are left alone.
void Touch::moveTo(Vec2 design, Vec2 screen) {
    previous_ = location_;
    location_ = design;
    previousScreen_ = screen_;
    screen_ = screen;
}

bool acceptsInput(Node* node) {
    return !node || (node->isRunning() && node->isVisibleInTree());
}

// Erasing any old entry first makes a second registration a replacement, which also forgets the
// touches the old entry had claimed.
void TouchDispatcher::insertTargeted(TouchTarget* handler, int priority, bool swallow) {
    std::erase_if(targeted_, [handler](const Targeted& t) { return t.handler == handler; });
    // upper_bound lands after entries of equal priority, which keeps ties in registration order:
    // adding priority 5 to 0, 5, 9 puts it at index 2, behind the existing 5.
    auto at = std::upper_bound(targeted_.begin(), targeted_.end(), priority,
                               [](int p, const Targeted& t) { return p < t.priority; });
    targeted_.insert(at, Targeted{handler, priority, nextOrder_++, swallow, false, {}});
}

void TouchDispatcher::addTargetedHandler(TouchTarget* handler, int priority, bool swallow) {
    if (!handler) return;
    if (dispatching_ > 0) {
        pending_.push_back(Pending{true, true, handler, priority, swallow});
        return;
    }
    insertTargeted(handler, priority, swallow);
}

void TouchDispatcher::removeTargetedHandler(TouchTarget* handler) {
    // Cancels an add still waiting in the queue, so adding and then removing within one dispatch
    // leaves nothing registered. Removing and then adding works too, as the later add stays
    // queued.
    std::erase_if(pending_, [handler](const Pending& p) { return p.targeted && p.handler == handler; });
    if (dispatching_ > 0) {
        // Only marked here, because dispatch() is walking the list by index; applyPending() erases
        // the entry.
        for (Targeted& t : targeted_)
            if (t.handler == handler) t.removed = true;
        return;
    }
    std::erase_if(targeted_, [handler](const Targeted& t) { return t.handler == handler; });
}

void TouchDispatcher::addStandardHandler(MultiTouchTarget* handler) {
    if (!handler) return;
    if (dispatching_ > 0) {
        pending_.push_back(Pending{false, true, handler, 0, false});
        return;
    }
    for (const Standard& s : standard_)
        if (s.handler == handler && !s.removed) return;
    standard_.push_back(Standard{handler, false});
}

void TouchDispatcher::removeStandardHandler(MultiTouchTarget* handler) {
    std::erase_if(pending_, [handler](const Pending& p) { return !p.targeted && p.handler == handler; });
    if (dispatching_ > 0) {
        for (Standard& s : standard_)
            if (s.handler == handler) s.removed = true;
        return;
    }
    std::erase_if(standard_, [handler](const Standard& s) { return s.handler == handler; });
}

// Compares raw addresses, so pass the same interface pointer that was registered: with multiple
// inheritance, a pointer to the whole object can differ from its TouchTarget or MultiTouchTarget
// part. Queued adds count as registered.
bool TouchDispatcher::hasHandler(const void* handler) const {
    for (const Targeted& t : targeted_)
        if (t.handler == handler && !t.removed) return true;
    for (const Standard& s : standard_)
        if (s.handler == handler && !s.removed) return true;
    for (const Pending& p : pending_)
        if (p.handler == handler) return true;
    return false;
}

// Must run with dispatching_ at zero; otherwise the add calls below would queue their handlers
// again instead of registering them.
void TouchDispatcher::applyPending() {
    std::erase_if(targeted_, [](const Targeted& t) { return t.removed; });
    std::erase_if(standard_, [](const Standard& s) { return s.removed; });
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (const Pending& p : pending) {
        // The flag tells which interface pointer was stored as void*, and the cast has to go back
        // to exactly that type.
        if (p.targeted)
            addTargetedHandler(static_cast<TouchTarget*>(p.handler), p.priority, p.swallow);
        else
            addStandardHandler(static_cast<MultiTouchTarget*>(p.handler));
    }
}

void TouchDispatcher::setViewport(Size framePixels, float scale, Vec2 visibleOrigin) {
    frame_ = framePixels;
    // Touch conversion divides by the scale, so zero or a negative value falls back to 1.
    scale_ = scale > 0 ? scale : 1;
    origin_ = visibleOrigin;
}

Touch* TouchDispatcher::touchFor(TouchPhase phase, int id, Vec2 pixels) {
    const Vec2 screen(pixels.x / scale_, pixels.y / scale_);
    // Flips y over the frame height, then adds the visible origin, which the screen point leaves
    // out. With a 960 pixel high frame, scale 2 and origin (0, 0), pixel (100, 200) gives screen
    // (50, 100) and design (50, 380).
    const Vec2 design(screen.x + origin_.x, (frame_.height - pixels.y) / scale_ + origin_.y);
    auto it =
        std::find_if(active_.begin(), active_.end(), [id](const Ptr<Touch>& t) { return t->id() == id; });
    if (phase == TouchPhase::Began) {
        Ptr<Touch> touch = make<Touch>(id, design, screen);
        if (it != active_.end())
            *it = touch; // the host lost the previous end of this finger; start afresh
        else
            active_.push_back(touch);
        return touch.get();
    }
    // A move or end for a finger with no recorded start yields null, and handleTouches() skips it.
    if (it == active_.end()) return nullptr;
    (*it)->moveTo(design, screen);
    return it->get();
}

void TouchDispatcher::handleTouches(TouchPhase phase, const std::vector<int>& ids,
                                    const std::vector<Vec2>& pixels) {
    if (!enabled_) return;
    if (ids.size() != pixels.size())
        log("handleTouches: %zu ids for %zu points; extra ignored", ids.size(), pixels.size());
    const size_t n = std::min(ids.size(), pixels.size());
    // Owning pointers keep these touches alive through the dispatch even if a handler calls
    // reset(), which empties active_.
    std::vector<Ptr<Touch>> touches;
    touches.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (Touch* t = touchFor(phase, ids[i], pixels[i])) touches.emplace_back(t);
    if (touches.empty()) return;
    dispatch(phase, touches);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Done after the dispatch, so activeTouchCount() still includes the ending touches while
        // handlers run.
        std::erase_if(active_, [&](const Ptr<Touch>& a) {
            return std::find(touches.begin(), touches.end(), a) != touches.end();
        });
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Ptr<Touch>>& touches) {
    ++dispatching_;
    const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    std::vector<Touch*> forStandard;
    for (const Ptr<Touch>& touch : touches) {
        const int id = touch->id();
        bool swallowed = false;
        // The list keeps its shape during a dispatch (changes are queued), so indices hold.
        for (size_t i = 0; i < targeted_.size() && !swallowed; ++i) {
            if (targeted_[i].removed) continue;
            TouchTarget* handler = targeted_[i].handler;
            auto& claimed = targeted_[i].claimed;
            const bool owns = std::find(claimed.begin(), claimed.end(), id) != claimed.end();
            if (phase == TouchPhase::Began) {
                // A claim left from an earlier touch with this id is dropped, so the handler has
                // to claim the new one afresh.
                if (owns) std::erase(claimed, id);
                Node* node = handler->touchNode();
                if (!acceptsInput(node)) continue;
                // Holds a reference to the node across the callback, which may drop other
                // references to it.
                Ptr<Node> hold = keepAlive(node);
                // A handler that removes itself inside onTouchBegan gets no claim and swallows
                // nothing, even when it returns true, so the touch moves on to the next handler.
                if (handler->onTouchBegan(touch.get()) && !targeted_[i].removed) {
                    targeted_[i].claimed.push_back(id);
                    swallowed = targeted_[i].swallow;
                }
                continue;
            }
            if (!owns) continue;
            if (ending) std::erase(claimed, id);
            const bool swallows = targeted_[i].swallow;
            // The node's state is not checked again here: a claimant still gets moves and the end
            // after its node is hidden or stopped.
            Ptr<Node> hold = keepAlive(handler->touchNode());
            if (phase == TouchPhase::Moved)
                handler->onTouchMoved(touch.get());
            else if (phase == TouchPhase::Ended)
                handler->onTouchEnded(touch.get());
            else
                handler->onTouchCancelled(touch.get());
            // Every claimant hears about its touch; a swallowing one keeps it from the rest.
            if (swallows) swallowed = true;
        }
        if (ending) {
            // The loop above stops at a swallowing handler, so ids held by entries further down
            // are cleared here, before the host reuses the number for another finger.
            for (Targeted& t : targeted_)
                std::erase(t.claimed, id);
        }
        if (!swallowed) forStandard.push_back(touch.get());
    }
    // Standard handlers get one call with the whole list, not one per touch. If two fingers move
    // and the first is swallowed, the list holds just the second.
    if (!forStandard.empty()) {
        for (size_t i = 0; i < standard_.size(); ++i) {
            if (standard_[i].removed) continue;
            MultiTouchTarget* handler = standard_[i].handler;
            Node* node = handler->touchNode();
            // Unlike for targeted handlers, this check applies in every phase, so a node hidden
            // mid-touch stops receiving events at once.
            if (!acceptsInput(node)) continue;
            Ptr<Node> hold = keepAlive(node);
            switch (phase) {
            case TouchPhase::Began:
                handler->onTouchesBegan(forStandard);
                break;
            case TouchPhase::Moved:
                handler->onTouchesMoved(forStandard);
                break;
            case TouchPhase::Ended:
                handler->onTouchesEnded(forStandard);
                break;
            case TouchPhase::Cancelled:
                handler->onTouchesCancelled(forStandard);
                break;
            }
        }
    }
    // The count drops before applyPending() runs, so its adds take the direct path; a nested
    // dispatch leaves the queue to the outermost one.
    if (--dispatching_ == 0) applyPending();
}

void TouchDispatcher::reset() {
    pending_.clear();
    active_.clear();
    // Inside a dispatch the entries are marked, not cleared, since the loops still index them.
    // Handlers added after this call are queued and survive the reset.
    if (dispatching_ > 0) {
        for (Targeted& t : targeted_)
            t.removed = true;
        for (Standard& s : standard_)
            s.removed = true;
        return;
    }
    targeted_.clear();
    standard_.clear();
}

} // namespace eng
