/*
 * Holds a picture's RGBA bytes, four per pixel, and can let them go and fetch them again through a
 * pixel source. The init methods check their input and end in updatePixels, which replaces the
 * picture and discards the former source, so a source has to be set after the pixels. From then on
 * dropCpuPixels frees the bytes, prefetchPixels may start reading them on a worker, and getPixels
 * collects that result or reads on the spot. A valid prefetch exists only while the pixel buffer
 * is empty.
 */
#include "engine/scene/Texture2D.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Image.h"

namespace eng {

namespace {
// Atomic, so textures made on different threads still get different ids. Counting starts at 1, so
// 0 is not handed out at the start.
std::atomic<uint64_t> g_nextTextureId{1};
}

Texture2D::Texture2D() : m_id(g_nextTextureId++) {}

Texture2D::~Texture2D() { Renderer::textureDestroyed(m_id); }

Texture2D* Texture2D::createWithImage(Image* image) {
    return makeObject<Texture2D>([&](Texture2D* t) { return t->initWithImage(image); });
}

Texture2D* Texture2D::createWithData(const uint8_t* rgba, int width, int height) {
    return makeObject<Texture2D>([&](Texture2D* t) { return t->initWithData(rgba, width, height); });
}

Texture2D* Texture2D::createWithPixels(std::vector<uint8_t>&& rgba, int width, int height) {
    return makeObject<Texture2D>([&](Texture2D* t) { return t->initWithPixels(std::move(rgba), width, height); });
}

Texture2D* Texture2D::createSolid(const Color4B& color, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = color.r;
        px[i + 1] = color.g;
        px[i + 2] = color.b;
        px[i + 3] = color.a;
    }
    return createWithData(px.data(), width, height);
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithData(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    std::memcpy(px.data(), rgba, px.size());
    updatePixels(std::move(px), width, height);
    return true;
}

// Takes the buffer over without copying, so its length must match exactly: a 2 by 3 picture needs
// 24 bytes.
bool Texture2D::initWithPixels(std::vector<uint8_t>&& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    updatePixels(std::move(rgba), width, height);
    return true;
}

void Texture2D::updatePixels(std::vector<uint8_t> rgba, int width, int height) {
    // A mismatch leaves the old picture untouched. Zero sizes with an empty buffer pass, although
    // the init methods refuse them.
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return;
    m_source = nullptr;   // new pixels: whatever they came from is not these
    m_prefetch = {};
    m_pixels = std::move(rgba);
    m_width = width;
    m_height = height;
    ++m_version;
}

void Texture2D::setPixelSource(PixelSource source, bool anyThread) {
    // Letting go of the prefetch waits for a worker still reading from the former source, so its
    // result cannot turn up later.
    m_prefetch = {};
    m_source = std::move(source);
    m_sourceAnyThread = anyThread && m_source;
}

const std::vector<uint8_t>& Texture2D::getPixels() const {
    if (m_pixels.empty() && m_prefetch.valid()) {
        std::vector<uint8_t> got = m_prefetch.get();
        if (got.size() == static_cast<size_t>(m_width) * m_height * 4) m_pixels = std::move(got);
        // Otherwise read again below, which says what failed.
    }
    // On failure the buffer stays empty and the source is kept, so the next call tries again.
    // Callers must be ready for an empty result.
    if (m_pixels.empty() && m_source && m_width > 0) {
        std::vector<uint8_t> again;
        if (m_source(again) && again.size() == static_cast<size_t>(m_width) * m_height * 4)
            m_pixels = std::move(again);
        else
            logError("Texture2D: the %dx%d picture could not be read again", m_width, m_height);
    }
    return m_pixels;
}

bool Texture2D::dropCpuPixels() const {
    // A read still running is left to finish: dropping it would wait for it.
    if (m_prefetch.valid() && m_prefetch.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        m_prefetch = {};
        return true;
    }
    // Without a source the bytes could not be brought back, so they are kept.
    if (!m_source || m_pixels.empty()) return false;
    // Assigning a new vector gives the memory back; clear() would keep the capacity.
    m_pixels = std::vector<uint8_t>();
    return true;
}

bool Texture2D::prefetchPixels() const {
    if (!m_pixels.empty() || !m_sourceAnyThread || m_prefetch.valid() || m_width <= 0) return false;
    // The worker runs its own copy of the source and hands back what it
    // read, into room taken here: from the engine thread's heap, where a
    // read on this thread would have put it and where the memory goes back
    // once the copy is dropped, for later pictures to reuse.
    std::vector<uint8_t> room;
    room.reserve(static_cast<size_t>(m_width) * m_height * 4);
    m_prefetch = std::async(std::launch::async, [source = m_source, out = std::move(room)]() mutable {
        if (!source(out)) out.clear();
        // The buffer is a capture, not a local, so without the move it would be copied on return.
        return std::move(out);
    });
    return true;
}

Color4B Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B::TRANSPARENT;
    if (getPixels().empty()) return Color4B::TRANSPARENT;
    // Rows are stored one after another: in a picture 4 wide, x 2 and y 1 start at byte (1 * 4 +
    // 2) * 4 = 24.
    const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Texture2D::setAntiAlias(bool on) {
    if (m_antiAlias == on) return;
    m_antiAlias = on;
    // The version counts changes of the smoothing setting as well as of the pixels.
    ++m_version;
}

} // namespace eng
