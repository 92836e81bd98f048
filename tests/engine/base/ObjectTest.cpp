#include <gtest/gtest.h>

#include "engine/base/Object.h"
#include "engine/base/ReleasePool.h"

namespace {

struct Probe : eng::Object {
    explicit Probe(int* deaths = nullptr) : deaths(deaths) {}
    ~Probe() override { if (deaths) ++*deaths; }
    bool init() { return true; }
    int* deaths;
};

TEST(ObjectTest, UnownedObjectDiesAtDrainOwnedOneStays) {
    int deaths = 0;
    auto* loose = new Probe(&deaths);
    loose->autorelease();
    eng::Ref<Probe> kept(new Probe(&deaths));
    kept->release();  // the handle is now the only owner
    kept->autorelease();
    kept->retain();   // balance for the pool
    eng::ReleasePool::getInstance()->drain();
    EXPECT_EQ(deaths, 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept.reset();
    EXPECT_EQ(deaths, 2);
}

// Holds the next of a chain and, when it dies, hands the pool a fresh object,
// as a node does that builds a farewell effect from its destructor.
struct Holder : eng::Object {
    Holder(int* deaths, int farewells) : deaths(deaths), farewells(farewells) {}
    ~Holder() override {
        ++*deaths;
        next.reset();
        for (int i = 0; i < farewells; ++i) (new Holder(deaths, 0))->autorelease();
    }
    int* deaths;
    int farewells;
    eng::Ref<Holder> next;
};

TEST(ObjectTest, DrainReleasesWhatDestructorsReleaseAndAutorelease) {
    int deaths = 0;
    eng::ReleasePool* pool = eng::ReleasePool::getInstance();
    // A chain of five in the pool, each also held by the one before it, each
    // leaving three new objects to the pool as it dies.
    Holder* head = nullptr;
    for (int i = 0; i < 5; ++i) {
        auto* link = new Holder(&deaths, 3);
        link->next = head;
        link->autorelease();
        head = link;
    }
    pool->drain();
    EXPECT_EQ(deaths, 5 + 5 * 3);
    EXPECT_EQ(pool->size(), 0u);
}

TEST(ObjectTest, MakeObjectYieldsNullWhenInitFails) {
    auto* ok = eng::makeObject<Probe>([](Probe* p) { return p->init(); });
    auto* bad = eng::makeObject<Probe>([](Probe*) { return false; });
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(bad, nullptr);
    EXPECT_TRUE(eng::ReleasePool::getInstance()->contains(ok));
    eng::ReleasePool::getInstance()->drain();
}

} // namespace
