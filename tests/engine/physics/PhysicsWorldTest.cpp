/*
 * Builds nodes with bodies in a physics scene, steps frames and checks which bodies meet and where
 * they end up. The fixture turns gravity off and installs a listener that appends the two nodes of
 * each new contact to a list and returns a settable answer, which decides whether the bodies push
 * each other apart. Bodies follow their nodes, so tests move nodes and then run a frame before
 * looking at the result. The list grows through a whole test, so loops clear it before each round.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/harness/Harness.h"

using eng::EventListenerPhysicsContact;
using eng::Node;
using eng::PhysicsBody;
using eng::PhysicsContact;
using eng::PhysicsWorld;
using eng::Ref;
using eng::Scene;
using eng::Size;
using eng::Vec2;
using eng::test::Harness;

namespace {

// One mask stands for category, collision and contact test alike, which keeps the filter cases
// symmetric.
struct BodySetup {
    int mask;
    int group;
};

struct PhysicsWorldTest : ::testing::Test {
    void SetUp() override {
        scene = Scene::createWithPhysics();
        ASSERT_NE(scene, nullptr);
        world = scene->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        // Without gravity the boxes stay where a test puts them, so a contact comes from placement
        // or from a move the test makes.
        world->setGravity({0.f, 0.f});
        h.runScene(scene);
        auto* l = EventListenerPhysicsContact::create();
        l->onContactBegin = [this](PhysicsContact& c) {
            // Stores plain node pointers that keep nothing alive; a test that lets nodes die may
            // use the count but not the pointers.
            contacts.push_back({c.getShapeA()->getBody()->getNode(), c.getShapeB()->getBody()->getNode()});
            return answer;
        };
        h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    }

    // A node at `p` with a box body using one mask for all three masks.
    Node* boxAt(Node* parent, const Vec2& p, const Size& size, BodySetup s = {16, 0}) {
        Node* n = Node::create();
        // The centred anchor makes the node's position the centre of the box, so overlaps can be
        // worked out from positions and half sizes.
        n->setAnchorPoint({0.5f, 0.5f});
        n->setContentSize(size);
        n->setPosition(p);
        PhysicsBody* b = PhysicsBody::createBox(size);
        b->setCategoryBitmask(s.mask);
        b->setCollisionBitmask(s.mask);
        b->setContactTestBitmask(s.mask);
        b->setGroup(s.group);
        n->setPhysicsBody(b);
        parent->addChild(n);
        return n;
    }

    Harness h;
    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    std::vector<std::pair<Node*, Node*>> contacts;
    // With false, contacts are reported but move nothing, which suits tests that compare exact
    // positions.
    bool answer = false;
};

// Two boxes with their filters, and the number of begin events expected while they overlap.
struct FilterCase {
    BodySetup a, b;
    size_t begins;
};

// A shared negative group blocks a contact and a shared positive one forces it. With different
// groups or zero the masks decide: 16 & 256 is 0, so those boxes pass through each other, while
// (16 | 256) & 256 is not.
TEST_F(PhysicsWorldTest, OverlappingBoxesReportOneBeginWhenTheirFiltersLetThemMeet) {
    const FilterCase cases[] = {
        {{16, 0}, {16, 0}, 1},     // same category
        {{16, -2}, {16, -2}, 0},   // obstacles and grounds share a negative group
        {{16, -2}, {16, 2}, 1},    // hero against an obstacle
        {{16, 2}, {16, 2}, 1},     // a positive group meets
        {{16, 0}, {256, 0}, 0},    // neighbouring lanes
        {{16 | 256, 0}, {256, 0}, 1},
    };
    for (const auto& c : cases) {
        contacts.clear();
        Node* layer = Node::create();
        scene->addChild(layer);
        Node* a = boxAt(layer, {200, 200}, {40, 40}, c.a);
        Node* b = boxAt(layer, {220, 210}, {40, 40}, c.b);
        // The boxes overlap by 20 by 30 for all ten frames, yet a lasting overlap must count as
        // one begin.
        h.frames(10);
        EXPECT_EQ(contacts.size(), c.begins) << "masks " << c.a.mask << "/" << c.b.mask << " groups " << c.a.group
                                             << "/" << c.b.group;
        if (c.begins == 1 && !contacts.empty()) {
            // Which of the two bodies comes out as shape A is not fixed, so either order is
            // accepted.
            bool pair = (contacts[0].first == a && contacts[0].second == b) ||
                        (contacts[0].first == b && contacts[0].second == a);
            EXPECT_TRUE(pair);
        }
        layer->removeFromParent();
        // The next round uses the same spot, so the old bodies are taken out and a frame run
        // before new ones arrive.
        h.frame();
    }
}

TEST_F(PhysicsWorldTest, TheListenersAnswerDecidesWhetherTheBoxesArePushedApart) {
    for (bool response : {false, true}) {
        answer = response;
        contacts.clear();
        Node* layer = Node::create();
        scene->addChild(layer);
        Node* a = boxAt(layer, {200, 200}, {40, 40});
        // The centres are 30 apart and the boxes 40 wide, so they overlap by 10. A response has to
        // widen the gap towards 40, and the check accepts more than 35.
        Node* b = boxAt(layer, {230, 200}, {40, 40});
        h.frames(20);
        ASSERT_EQ(contacts.size(), 1u);
        float gap = b->getPositionX() - a->getPositionX();
        if (response)
            EXPECT_GT(gap, 35.f) << "a response separates the dynamic bodies and their nodes";
        else
            EXPECT_FLOAT_EQ(gap, 30.f) << "an event-only contact moves nothing";
        layer->removeFromParent();
        h.frame();
    }
}

TEST_F(PhysicsWorldTest, ABodyFollowsItsNodeUnderARotatedMovingParent) {
    Node* arm = Node::create();
    arm->setPosition(300, 300);
    arm->setRotation(90.f);   // clockwise: the arm's +x points down
    scene->addChild(arm);
    // The arm's quarter turn carries the local offset (100, 0) to (0, -100), so the body belongs
    // at (300, 200) in the world.
    Node* hero = boxAt(arm, {100, 0}, {10, 20});
    h.frame();
    PhysicsBody* body = hero->getPhysicsBody();
    ASSERT_EQ(body->getWorld(), world);
    EXPECT_TRUE(body->getPosition().fuzzyEquals({300, 200}, 0.01f));
    EXPECT_NEAR(body->getRotation(), 90.f, 0.01f);

    // Something waiting where the arm will carry the hero.
    Node* target = boxAt(scene, {400, 300}, {10, 10});
    // Shows that target and hero start out apart, so the later contact comes from the arm's move.
    h.frames(3);
    EXPECT_TRUE(contacts.empty());
    arm->runAction(eng::MoveTo::create(0.5f, {400, 400}));
    // Slightly longer than the 0.5 s move, so the arm has arrived at (400, 400) and the hero at
    // (400, 300), on top of the target.
    h.advance(0.6);
    EXPECT_TRUE(body->getPosition().fuzzyEquals({400, 300}, 0.01f));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_TRUE(contacts[0].first == target || contacts[0].second == target);
}

// A wall scrolls towards a standing hero. Shifting their root by the scroll
// keeps the wall still in Box2D's world and moves the hero instead: they
// meet on the same frame, and bodies still answer world positions.
TEST_F(PhysicsWorldTest, AScrollingRootsShiftChangesNothingThatMeets) {
    // Indexed by the flag: entry 0 is the frame of the meeting without a shift, entry 1 with it.
    int met[2] = {0, 0};
    for (bool shifted : {false, true}) {
        contacts.clear();
        Node* root = Node::create();
        scene->addChild(root);
        boxAt(root, {100, 200}, {20, 20});
        Node* piece = Node::create();
        root->addChild(piece);
        // The hero's right edge is at 110 and the wall's left edge at 295. At 2.5 a frame the gap
        // of 185 closes in about 74 frames, well within the 120 allowed.
        Node* wall = boxAt(piece, {300, 205}, {10, 40});
        float scroll = 0.f;
        for (int f = 1; f <= 120 && contacts.empty(); ++f) {
            piece->setPositionX(piece->getPositionX() - 2.5f);
            scroll += 2.5f;
            // The shift grows by what the piece has just lost: after ten frames the piece is at
            // -25 and the shift at 25, so the wall's sum is unchanged.
            if (shifted) world->setShift(root, {scroll, 0.f});
            h.frame();
            if (!contacts.empty()) met[shifted] = f;
            // A body's position must leave the shift out and agree with the node's world position
            // on each frame, shifted or not.
            EXPECT_TRUE(wall->getPhysicsBody()->getPosition().fuzzyEquals(piece->convertToWorldSpace(wall->getPosition()), 1e-3f));
        }
        EXPECT_EQ(world->getShift(root), shifted ? Vec2(scroll, 0.f) : Vec2::zero());
        world->setShift(root, Vec2::zero());
        EXPECT_EQ(world->getShift(root), Vec2::zero());
        root->removeFromParent();
        h.frame();
    }
    EXPECT_GT(met[0], 0);
    EXPECT_EQ(met[1], met[0]);
}

TEST_F(PhysicsWorldTest, BodySizesAreInPointsWhateverTheNodeScale) {
    Node* big = boxAt(scene, {100, 100}, {10, 10});
    big->setScale(4.f);   // drawn 40 wide, but the body stays 10 wide
    // This box spans 113 to 123. A body scaled with its node would reach 120 and touch it; the
    // unscaled one ends at 105.
    boxAt(scene, {118, 100}, {10, 10});
    h.frames(5);
    EXPECT_TRUE(contacts.empty());
}

TEST_F(PhysicsWorldTest, AnEdgeBoxIsHollow) {
    Node* ground = Node::create();
    ground->setAnchorPoint({0.5f, 0.5f});
    ground->setPosition(300, 300);
    // Four edges around the centre, from 200 to 400 in x and 250 to 350 in y. A small box in the
    // middle touches none of them.
    PhysicsBody* edges = PhysicsBody::createEdgeBox({200, 100});
    edges->setCategoryBitmask(16);
    edges->setContactTestBitmask(16);
    ground->setPhysicsBody(edges);
    scene->addChild(ground);
    Node* inside = boxAt(scene, {300, 300}, {20, 20});
    h.frames(5);
    EXPECT_TRUE(contacts.empty());
    inside->setPosition(300, 350);   // straddles the top edge
    h.frames(5);
    EXPECT_EQ(contacts.size(), 1u);
}

TEST_F(PhysicsWorldTest, BodiesLeaveWithTheirNodeAndComeBackWithIt) {
    Node* a = boxAt(scene, {100, 100}, {20, 20});
    boxAt(scene, {110, 100}, {20, 20});
    h.frames(3);
    ASSERT_EQ(contacts.size(), 1u);
    // Keeps the node, and the body it owns, alive while it is out of the tree, so the same pair
    // can be added again.
    Ref<Node> keep(a);
    a->removeFromParent();
    h.frame();
    EXPECT_EQ(a->getPhysicsBody()->getWorld(), nullptr);
    EXPECT_EQ(world->getAllBodies().size(), 1u);
    scene->addChild(a);
    h.frames(3);
    EXPECT_EQ(a->getPhysicsBody()->getWorld(), world);
    // The list was not cleared, so this is the first contact plus one new one.
    EXPECT_EQ(contacts.size(), 2u) << "a fresh contact on re-entry";

    // Removed on purpose: it stays out even though its node runs.
    world->removeBody(a->getPhysicsBody());
    h.frames(3);
    EXPECT_EQ(a->getPhysicsBody()->getWorld(), nullptr);
    EXPECT_EQ(world->getAllBodies().size(), 1u);
}

TEST_F(PhysicsWorldTest, TheContactHandlerMayRemoveNodesAndBodies) {
    std::vector<Ref<PhysicsBody>> registry;   // as the game's map registry keeps them
    Node* hero = boxAt(scene, {100, 100}, {20, 20}, {16, 2});
    // The obstacles at x = 110, 111 and 112 overlap the hero and each other, but their shared
    // group -2 keeps them from meeting, which leaves three contacts with the hero.
    for (int i = 0; i < 3; ++i) {
        Node* obstacle = boxAt(scene, {110.f + i, 100.f}, {20, 20}, {16, -2});
        obstacle->setTag(7);
        registry.emplace_back(obstacle->getPhysicsBody());
    }
    auto* l = EventListenerPhysicsContact::create();
    l->onContactBegin = [&](PhysicsContact& c) {
        for (PhysicsBody* b : {c.getShapeA()->getBody(), c.getShapeB()->getBody()}) {
            Node* n = b->getNode();
            // A body can outlive its node and then answers null, so the node is checked before its
            // tag is read.
            if (n && n->getTag() == 7) {
                n->removeFromParent();   // the node dies here: nothing else holds it
                // The registry still holds a reference, so the body stays valid after its node has
                // died.
                world->removeBody(b);
            }
        }
        return false;
    };
    h.director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    h.frames(3);
    EXPECT_EQ(contacts.size(), 3u);
    for (auto& b : registry) {
        EXPECT_EQ(b->getNode(), nullptr);
        EXPECT_EQ(b->getWorld(), nullptr);
        b->removeFromWorld();   // harmless now
    }
    EXPECT_EQ(world->getAllBodies().size(), 1u);
    EXPECT_EQ(world->getAllBodies()[0]->getNode(), hero);
}

TEST_F(PhysicsWorldTest, TheWorldOutlivesTheTeardownOfItsScene) {
    Ref<PhysicsWorld> heldWorld(world);
    Ref<PhysicsBody> heldBody;
    Ref<Node> survivor;
    // Takes bodies out of the world from its destructor, in the middle of the scene's teardown.
    // Both pointers must be set before it dies, because the destructor uses them unchecked.
    struct Layer : Node {
        PhysicsWorld* world = nullptr;
        std::vector<Ref<PhysicsBody>>* bodies = nullptr;
        ~Layer() override {
            // What the game's map registry does while its scene dies.
            for (auto& b : *bodies) world->removeBody(b);
        }
    };
    std::vector<Ref<PhysicsBody>> bodies;
    auto* layer = new Layer();
    layer->autorelease();
    layer->world = world;
    layer->bodies = &bodies;
    scene->addChild(layer);
    Node* a = boxAt(layer, {100, 100}, {20, 20});
    survivor = boxAt(layer, {110, 100}, {20, 20});
    // Only the first body goes through the layer's removal. The second is left to the teardown
    // itself, so both ways out of the world are covered.
    bodies.emplace_back(a->getPhysicsBody());
    heldBody = survivor->getPhysicsBody();
    h.frames(2);
    ASSERT_EQ(world->getAllBodies().size(), 2u);

    h.runScene(Scene::create());   // the physics scene and its layer die
    h.frames(2);
    EXPECT_EQ(heldWorld->getScene(), nullptr);
    EXPECT_TRUE(heldWorld->getAllBodies().empty());
    // This node died with the layer, so its body must have forgotten it; the survivor is held by
    // the test, so its body still names it.
    EXPECT_EQ(bodies[0]->getNode(), nullptr);
    EXPECT_EQ(heldBody->getWorld(), nullptr);
    EXPECT_EQ(heldBody->getNode(), survivor.get());
    heldWorld->update(1.f / 60.f);   // a world without its scene does nothing
    // The body has already left the world, so removing it again must do nothing.
    heldWorld->removeBody(heldBody);
}

} // namespace
