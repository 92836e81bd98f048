#pragma once
// Opacity, colour and visibility over time.
#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Color.h"

namespace eng {

// From the node's opacity at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_from = 255;
    uint8_t m_to = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) { return create(duration, Color3B{r, g, b}); }
    bool initWithDuration(float duration, const Color3B& color);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B m_from;
    Color3B m_to;
};

// Adds (or takes) the given amount per channel; results clamp to 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB);
    bool initWithDuration(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    Color3B m_from;
};

// Shows and hides the node `times` times; the node's visibility when the
// blink started comes back when it stops (finished or interrupted).
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool initWithDuration(float duration, int times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int m_times = 1;
    bool m_originalVisible = true;
};

} // namespace eng
