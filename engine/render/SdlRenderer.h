#pragma once
// Draws commands with an SDL_Renderer (SDL_RenderGeometry; on the software
// renderer, rectangles as fills and copies). Textures are
// uploaded on first use and cached per texture until the texture changes or
// dies. Subclasses decide where the pixels go: a window or a surface. Each
// frame maps the visible rectangle onto the target's whole output, or, once
// a picture size is set, onto that shape fitted into the output with black
// bars beside it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class SdlRenderer : public Renderer {
public:
    // Draws with `renderer`; destroys it at the end when `owns`.
    SdlRenderer(SDL_Renderer* renderer, bool owns);
    ~SdlRenderer() override;

    void beginFrame(const Color4B& clearColor) override;
    // Begins a frame that draws over what the target already shows.
    void beginFrameWithoutClear();
    void submit(const DrawCommand& cmd) override;
    void endFrame() override;

    SDL_Renderer* getSdlRenderer() const { return m_renderer; }
    size_t getUploadedTextureCount() const { return m_uploads.size(); }
    // Design point (y up) to back-end pixel (y down).
    Vec2 toPixels(const Vec2& design) const;
    // The pixels of the screen the game was laid out for; the picture keeps
    // that shape whatever the output's size (see fitPicture). An empty size
    // fills the output.
    void setPictureSize(const Size& pixels);
    // The output pixels the picture covers (origin top left).
    Rect pictureArea() const;

protected:
    void forgetTexture(uint64_t textureId) override;
    // Set by back ends that never read their textures back (a window): a
    // texture that can read its pixels again drops its CPU copy once uploaded.
    bool m_dropsUploadedPixels = false;
    // Drops again the CPU copies that another back end (a screenshot) read
    // back since, once they have not been needed for a while.
    void dropReadBackPixels();
    // Drops every upload and (when owned) the renderer; safe to call twice.
    void destroyNow();

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        const Texture2D* source = nullptr;   // alive while listed: a dying texture is forgotten
    };
    SDL_Texture* textureFor(const Texture2D* texture);
    // toPixels with the picture area worked out once by the caller.
    Vec2 toPixels(const Vec2& design, const Rect& area) const;
    // Six vertices that make one quad of one colour, as the quad builder lays them out.
    static bool isQuad(const Vertex* v);
    // The quad at `first` as a filled or copied rectangle; false when it is
    // not one (the caller draws it as triangles).
    bool drawQuad(const DrawCommand& cmd, size_t first, SDL_Texture* tex);
    void drawTriangles(const DrawCommand& cmd, size_t first, size_t end, SDL_Texture* tex);
    // The target's real pixel size wins over what the viewport was told.
    void syncPixelSize();

    SDL_Renderer* m_renderer;
    bool m_owns;
    Size m_pictureSize;
    bool m_software = false;   // SDL's software renderer draws upright quads as copies
    std::unordered_map<uint64_t, Upload> m_uploads;
    std::vector<uint8_t> m_scratch;   // SDL_Vertex staging, reused across submits
};

} // namespace eng
