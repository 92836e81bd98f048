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

TEST(ObjectTest, MakeObjectYieldsNullWhenInitFails) {
    auto* ok = eng::makeObject<Probe>([](Probe* p) { return p->init(); });
    auto* bad = eng::makeObject<Probe>([](Probe*) { return false; });
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(bad, nullptr);
    EXPECT_TRUE(eng::ReleasePool::getInstance()->contains(ok));
    eng::ReleasePool::getInstance()->drain();
}

} // namespace
