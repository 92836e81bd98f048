#pragma once
// A picture ready to draw. The pixels live on the CPU (RGBA8, top row
// first) so a texture exists without any window; each back end uploads it
// on first use and again whenever its version changes. A texture that knows
// how to read its pixels again (a file, a sheet archive) lets a window back
// end drop the CPU copy once uploaded; whoever asks for the pixels later
// gets them read again. One point is one pixel.
#include <cstdint>
#include <functional>
#include <future>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace eng {

class Image;

class Texture2D : public Object {
public:
    static Texture2D* createWithImage(Image* image);
    static Texture2D* createWithData(const uint8_t* rgba, int width, int height);
    // Takes the pixels over without a copy.
    static Texture2D* createWithPixels(std::vector<uint8_t>&& rgba, int width, int height);
    // A texture of one colour.
    static Texture2D* createSolid(const Color4B& color, int width, int height);

    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    bool initWithData(const uint8_t* rgba, int width, int height);
    bool initWithPixels(std::vector<uint8_t>&& rgba, int width, int height);
    // Replaces the pixels; back ends upload again.
    void updatePixels(std::vector<uint8_t> rgba, int width, int height);

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    // Read again first when the CPU copy was dropped.
    const std::vector<uint8_t>& getPixels() const;
    Color4B getPixel(int x, int y) const;

    // Smooth (default) or nearest sampling when stretched.
    void setAntiAliasTexParameters() { setAntiAlias(true); }
    void setAliasTexParameters() { setAntiAlias(false); }
    bool isAntiAlias() const { return m_antiAlias; }

    // How to read the pixels again (into the vector; false on failure).
    // `anyThread`: the source touches nothing but what it captured and the
    // file it reads, so it may run on a worker thread (see prefetchPixels).
    using PixelSource = std::function<bool(std::vector<uint8_t>&)>;
    void setPixelSource(PixelSource source, bool anyThread = false);
    // Drops the CPU copy when the pixels can be read again; whether it did.
    // Pixels read ahead and never asked for go too.
    bool dropCpuPixels() const;
    // When the CPU copy was dropped and the source may run on any thread,
    // starts reading the pixels again on a worker thread, so that whoever
    // asks for them next (a screenshot about to draw the texture) does not
    // wait for the whole read. Whether a read was started.
    bool prefetchPixels() const;
    bool hasCpuPixels() const { return !m_pixels.empty(); }

    // Never reused within the process; back ends key their uploads on it.
    uint64_t getId() const { return m_id; }
    uint32_t getVersion() const { return m_version; }

private:
    void setAntiAlias(bool on);

    uint64_t m_id;
    uint32_t m_version = 1;
    int m_width = 0;
    int m_height = 0;
    bool m_antiAlias = true;
    mutable std::vector<uint8_t> m_pixels;
    PixelSource m_source;
    bool m_sourceAnyThread = false;
    // A read started by prefetchPixels; taken by getPixels. Engine thread only.
    mutable std::future<std::vector<uint8_t>> m_prefetch;
};

} // namespace eng
