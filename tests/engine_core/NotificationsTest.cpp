// Notifications: delivery order, changes made by observers during a post, the posted object.
#include "CoreFixture.h"

#include "engine/core/Node.h"

#include <string>
#include <vector>

using namespace eng;

namespace {
using NotificationsTest = coretest::EngineTest;
}

// Observers run in the order added; one removed by an earlier observer is not called, one added
// during the post waits for the next; the object stays alive through the post even when an
// observer drops the last other reference.
TEST_F(NotificationsTest, PostDuringChanges) {
    NotificationCenter& center = director().notifications();
    std::vector<std::string> heard;
    int a = 0, b = 0, c = 0;
    Ptr<Node> payload = Node::create();
    center.addObserver(&a, "event", [&](Ref* object) {
        heard.push_back("a");
        center.removeObserver(&b, "event");
        center.addObserver(&c, "event", [&](Ref*) { heard.push_back("c"); });
        payload.reset();
        EXPECT_EQ(object->referenceCount(), 1); // the post's own guard
    });
    center.addObserver(&b, "event", [&](Ref*) { heard.push_back("b"); });
    center.addObserver(&b, "other", [&](Ref*) { heard.push_back("other"); });
    center.post("event", payload.get());
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    heard.clear();
    center.removeAllObservers(&a);
    center.post("event");
    center.post("other");
    EXPECT_EQ(heard, (std::vector<std::string>{"c", "other"}));
}
