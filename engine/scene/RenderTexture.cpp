/*
 * Draws nodes into an offscreen renderer and keeps a copy of the result in a texture. A pass opens
 * with begin() or beginWithClear() and closes with end(), the one place that reads the pixels back
 * into the texture. Display, newImage() and the save functions use that texture and not the
 * target, so drawing becomes visible to them only after end(). The save functions therefore close
 * an open pass first. Background saves put their futures in a list shared by all instances, which
 * waitForPendingSaves() empties.
 */
#include "engine/scene/RenderTexture.h"

#include <cmath>
#include <future>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/QuadBuilder.h"
#include "engine/render/SdlImageCodec.h"
#include "engine/render/SdlOffscreenRenderer.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace eng {

namespace {
// Clamps first, then rounds: 0.5 gives 127.5 and so 128. fmax() ignores a NaN operand, so NaN
// becomes 0.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::fmin(1.f, std::fmax(0.f, v)) * 255.f)); }
}

RenderTexture* RenderTexture::create(int width, int height) {
    return makeObject<RenderTexture>([&](RenderTexture* r) { return r->initWithSize(width, height); });
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init()) return false;
    m_target = SdlOffscreenRenderer::create(width, height);
    if (!m_target) return false;
    m_width = width;
    m_height = height;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4, 0);
    m_texture = Texture2D::createWithData(px.data(), width, height);
    if (!m_texture) return false;
    // An empty cleared frame makes the target transparent, because begin() draws over whatever it
    // holds.
    m_target->beginFrame(Color4B(0, 0, 0, 0));
    m_target->endFrame();
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// Defined here because destroying the unique_ptr needs the full SdlOffscreenRenderer type, which
// the header only declares.
RenderTexture::~RenderTexture() = default;

Renderer* RenderTexture::getRenderer() const { return m_target.get(); }

void RenderTexture::begin() {
    if (m_drawing) return;
    m_target->beginFrameWithoutClear();
    m_drawing = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (m_drawing) end();
    m_target->beginFrame(Color4B(toByte(r), toByte(g), toByte(b), toByte(a)));
    m_drawing = true;
}

void RenderTexture::renderNode(Node* node) {
    if (!node) return;
    // Opens a pass only if none is open, and closes only what it opened. Each such call reads the
    // whole picture back, so put several nodes between one begin() and end().
    bool wrap = !m_drawing;
    if (wrap) begin();
    node->visit(*m_target, AffineTransform::identity());
    if (wrap) end();
}

void RenderTexture::end() {
    if (!m_drawing) return;
    // The frame is finished before its pixels are read, and m_texture is updated last.
    m_target->endFrame();
    m_drawing = false;
    m_texture->updatePixels(m_target->readPixels(), m_width, m_height);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Also ends a pass that was open, so a caller who wants to go on drawing must call begin()
    // again.
    beginWithClear(r, g, b, a);
    end();
}

// Copies what the last end() stored; drawing done since begin() is not in it. Returns null on
// failure.
Image* RenderTexture::newImage() const {
    Image* image = Image::create();
    if (image && !image->initWithRawData(m_texture->getPixels().data(), m_width, m_height)) return nullptr;
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format format, bool isRGBA) {
    if (m_drawing) end();
    if (fileName.empty()) {
        logError("RenderTexture: no file name to save to");
        return false;
    }
    std::string path = fileName[0] == '/' ? fileName : FileUtils::getInstance()->getWritablePath() + fileName;
    Ref<Image> image(newImage());
    if (!image || !image->saveToFile(path, format, !isRGBA)) {
        logError("RenderTexture: cannot save \"%s\"", path.c_str());
        return false;
    }
    // A picture loaded earlier from this file is stale now; later loads read the new one.
    TextureCache::getInstance()->removeTextureForKey(path);
    return true;
}

namespace {
// Saves started by saveToFileInBackground; started and waited for on the engine thread only.
std::vector<std::future<void>>& pendingSaves() {
    // Allocated once and never destroyed, so exit does not run the futures' destructors, which
    // would block on unfinished saves. Waiting is left to waitForPendingSaves().
    static auto* saves = new std::vector<std::future<void>>();
    return *saves;
}
} // namespace

bool RenderTexture::saveToFileInBackground(const std::string& fileName, Image::Format format, bool isRGBA) {
    if (m_drawing) end();
    if (fileName.empty()) {
        logError("RenderTexture: no file name to save to");
        return false;
    }
    std::string path = fileName[0] == '/' ? fileName : FileUtils::getInstance()->getWritablePath() + fileName;
    // A copy of its own, so later passes can change the texture while the worker encodes.
    std::vector<uint8_t> pixels = m_texture ? m_texture->getPixels() : std::vector<uint8_t>();
    if (pixels.empty()) {
        logError("RenderTexture: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    // A picture loaded earlier from this file is stale; later loads wait and read the new one.
    TextureCache::getInstance()->removeTextureForKey(path);
    // The future must be kept: one from std::async blocks in its destructor, so dropping it here
    // would make the call wait. The lambda captures values and not this, so the node may be gone
    // before the file is written.
    pendingSaves().push_back(std::async(std::launch::async, [pixels = std::move(pixels), path, format, isRGBA,
                                                             w = m_width, h = m_height] {
        std::vector<uint8_t> bytes;
        bool encoded = format == Image::Format::JPG ? codec::encodeJpeg(pixels.data(), w, h, 90, bytes)
                                                    : codec::encodePng(pixels.data(), w, h, isRGBA, bytes);
        if (!encoded || !FileUtils::getInstance()->writeDataToFile(bytes, path))
            logError("RenderTexture: cannot save \"%s\"", path.c_str());
    }));
    // Means that the save was started. A failure to encode or write appears only in the log.
    return true;
}

void RenderTexture::waitForPendingSaves() {
    std::vector<std::future<void>> saves;
    // Takes the whole list out first, so the shared one is empty again and the finished futures go
    // with the local vector.
    saves.swap(pendingSaves());
    for (auto& save : saves) save.wait();
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA) {
    std::string lower = fileName;
    // The cast matters because tolower() is undefined for negative char values, which bytes
    // outside ASCII can be. Only the extension test uses the lowered copy; the file keeps the
    // caller's spelling.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool jpeg = lower.ends_with(".jpg") || lower.ends_with(".jpeg");
    return saveToFile(fileName, jpeg ? Image::Format::JPG : Image::Format::PNG, isRGBA);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (&renderer == m_target.get()) return;   // never into itself
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    m_command.texture = m_texture.get();
    m_command.blend = BlendMode::Alpha;
    m_command.clipped = false;
    m_command.tag = m_name.empty() ? "RenderTexture" : m_name;
    m_command.vertices.clear();
    appendRect(m_command.vertices, nodeToWorld, Rect(Vec2(), m_contentSize), TextureRegion(), 0, 0, 1, 1,
               vertexColor(getDisplayedColor(), opacity));
    renderer.submit(m_command);
}

} // namespace eng
