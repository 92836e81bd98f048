#pragma once
// Draws node trees into an offscreen picture of a fixed pixel size (one
// design point per pixel, origin bottom left) and saves it as PNG or JPEG
// into the writable directory. Between begin() and end() nodes are drawn
// with renderNode() (their own transform, not their parents'); end() copies
// the picture into the texture, which the node itself displays when added
// to a tree.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace eng {

class SdlOffscreenRenderer;
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);
    ~RenderTexture() override;

    // Starts drawing over what the picture holds (transparent at first).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void renderNode(Node* node);
    void end();
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return m_drawing; }
    // The back end to visit nodes into between begin() and end().
    Renderer* getRenderer() const;

    // Into the writable directory (a full path is taken as it stands);
    // false with a log line on failure. `isRGBA` false drops the alpha of
    // a PNG.
    bool saveToFile(const std::string& fileName, Image::Format format, bool isRGBA = true);
    // Format by extension: ".jpg"/".jpeg" JPEG, otherwise PNG.
    bool saveToFile(const std::string& fileName, bool isRGBA = true);
    // As saveToFile, but only the picture is taken now: it is encoded and
    // written on a worker thread, so the frame does not wait for either.
    // waitForPendingSaves() returns once every file started so is written
    // (or has failed, with a log line); read such a file only after it.
    bool saveToFileInBackground(const std::string& fileName, Image::Format format, bool isRGBA = true);
    static void waitForPendingSaves();
    // A copy of the picture (autoreleased).
    Image* newImage() const;
    Texture2D* getTexture() const { return m_texture.get(); }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    std::unique_ptr<SdlOffscreenRenderer> m_target;
    Ref<Texture2D> m_texture;
    int m_width = 0;
    int m_height = 0;
    bool m_drawing = false;
    DrawCommand m_command;
};

} // namespace eng
