#include "engine/actions/DisplayActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {

uint8_t blendByte(int from, int to, float t) {
    double v = from + (to - from) * static_cast<double>(t);
    if (t == 1.f) v = to;
    if (v < 0.0) v = 0.0;
    if (v > 255.0) v = 255.0;
    return static_cast<uint8_t>(std::lround(v));
}

} // namespace

// FadeTo / FadeIn / FadeOut

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return makeObject<FadeTo>([&](FadeTo* a) { return a->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    m_to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    m_target->setOpacity(blendByte(m_from, m_to, t));
}

FadeIn* FadeIn::create(float duration) {
    return makeObject<FadeIn>([&](FadeIn* a) { return a->initWithDuration(duration, 255); });
}

FadeOut* FadeOut::create(float duration) {
    return makeObject<FadeOut>([&](FadeOut* a) { return a->initWithDuration(duration, 0); });
}

// TintTo / TintBy

TintTo* TintTo::create(float duration, const Color3B& color) {
    return makeObject<TintTo>([&](TintTo* a) { return a->initWithDuration(duration, color); });
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    ActionInterval::initWithDuration(duration);
    m_to = color;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    m_target->setColor({blendByte(m_from.r, m_to.r, t), blendByte(m_from.g, m_to.g, t), blendByte(m_from.b, m_to.b, t)});
}

TintBy* TintBy::create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    return makeObject<TintBy>([&](TintBy* a) { return a->initWithDuration(duration, deltaR, deltaG, deltaB); });
}

bool TintBy::initWithDuration(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    ActionInterval::initWithDuration(duration);
    m_deltaR = deltaR;
    m_deltaG = deltaG;
    m_deltaB = deltaB;
    return true;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintBy::update(float t) {
    if (!m_target) return;
    m_target->setColor({blendByte(m_from.r, m_from.r + m_deltaR, t), blendByte(m_from.g, m_from.g + m_deltaG, t),
                        blendByte(m_from.b, m_from.b + m_deltaB, t)});
}

// Blink

Blink* Blink::create(float duration, int times) {
    return makeObject<Blink>([&](Blink* a) { return a->initWithDuration(duration, times); });
}

bool Blink::initWithDuration(float duration, int times) {
    ActionInterval::initWithDuration(duration);
    m_times = times < 0 ? 0 : times;
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!m_target || m_times == 0) return;
    // Each of the `times` slices is hidden in its first half, shown in its second.
    double slice = 1.0 / m_times;
    double phase = std::fmod(static_cast<double>(t), slice);
    m_target->setVisible(phase > slice / 2.0);
}

void Blink::stop() {
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

} // namespace eng
