#pragma once
// Two shapes that started to touch, handed to contact listeners for the
// duration of the call.
namespace eng {

class PhysicsShape;

class PhysicsContact {
public:
    PhysicsContact(PhysicsShape* a, PhysicsShape* b) : m_shapeA(a), m_shapeB(b) {}

    PhysicsShape* getShapeA() const { return m_shapeA; }
    PhysicsShape* getShapeB() const { return m_shapeB; }

private:
    PhysicsShape* m_shapeA;
    PhysicsShape* m_shapeB;
};

} // namespace eng
