/*
 * Posts notifications by name and checks which observers run, in what order and with which object.
 * Observers are told apart by target address and name together, and each callback appends to a
 * list that the test compares with the expected calls. Two of the tests change the registrations
 * from inside a callback, where a removal counts at once but an addition waits for the next post.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Boxed.h"
#include "engine/events/NotificationCenter.h"
#include "tests/harness/Harness.h"

using eng::NotificationCenter;
using eng::Object;

namespace {

struct NotificationCenterTest : ::testing::Test {
    NotificationCenter* nc = NotificationCenter::getInstance();
    eng::test::Harness h;
    // Their addresses serve as identities; the values are not read.
    int a = 0, b = 0, c = 0;   // observer targets
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, ObserversMayRemoveThemselvesOrOthersDuringAPost) {
    nc->addObserver(&a, "EV", [&](Object*) {
        calls.push_back("a");
        nc->removeObserver(&a, "EV");
        // b is registered for this post but has not been reached yet, so removing it here must
        // keep it from being called.
        nc->removeAllObservers(&b);
        nc->addObserver(&c, "EV", [&](Object*) { calls.push_back("c"); });
    });
    nc->addObserver(&b, "EV", [&](Object*) { calls.push_back("b"); });
    nc->postNotification("EV");
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    nc->postNotification("EV");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(nc->observerCount(), 1u);
}

TEST_F(NotificationCenterTest, DeliversByNameWithTheObjectAndIgnoresDuplicates) {
    std::vector<std::string> seen;
    nc->addObserver(&a, "OPEN", [&](Object* o) {
        // The cast yields null for a post without an object, which is recorded as "none".
        auto* flag = dynamic_cast<eng::BoolObject*>(o);
        seen.push_back(flag ? (flag->getValue() ? "true" : "false") : "none");
    });
    // Same target and same name, so this registration is dropped and the first callback stays,
    // even though the two callbacks differ.
    nc->addObserver(&a, "OPEN", [&](Object*) { seen.push_back("duplicate"); });
    nc->addObserver(&a, "MSG", [&](Object* o) {
        auto* d = dynamic_cast<eng::DictionaryObject*>(o);
        seen.push_back(d ? d->stringForKey("MessageType") : "none");
    });
    nc->postNotification("OPEN", eng::BoolObject::create(true));
    nc->postNotification("OPEN");
    auto* msg = eng::DictionaryObject::create();
    msg->setValue("MessageType", "5");
    nc->postNotification("MSG", msg);
    nc->postNotification("NOBODY");
    EXPECT_EQ(seen, (std::vector<std::string>{"true", "none", "5"}));
    nc->removeAllObservers(&a);
    nc->postNotification("OPEN");
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(NotificationCenterTest, NestedPostsSeeRemovalsAtOnce) {
    nc->addObserver(&a, "OUTER", [&](Object*) {
        calls.push_back("outer");
        nc->postNotification("INNER");
    });
    nc->addObserver(&b, "INNER", [&](Object*) {
        calls.push_back("inner b");
        // c is next in line for the INNER post now running inside OUTER, and must still be
        // skipped.
        nc->removeObserver(&c, "INNER");
    });
    nc->addObserver(&c, "INNER", [&](Object*) { calls.push_back("inner c"); });
    nc->postNotification("OUTER");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner b"}));
}

} // namespace
