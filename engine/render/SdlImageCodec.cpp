/*
 * Converts between encoded images and tightly packed RGBA8 buffers in memory. Decoding wraps the
 * input in a read-only stream, lets SDL_image load it, converts the surface to RGBA32 and copies
 * out its rows. Encoding goes the other way: surfaceFor lays a surface over the caller's pixels,
 * and makeSink builds a stream whose callbacks write into the output vector through a VectorSink.
 * That sink lives on the encoder's stack, so the stream must be closed before the encoder returns.
 */
#include "engine/render/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace eng::codec {

namespace {

// An SDL_RWops that appends whatever is written to a vector.
struct VectorSink {
    std::vector<uint8_t>* out;
    size_t pos = 0;
};

Sint64 sinkSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<VectorSink*>(rw->hidden.unknown.data1)->out->size()); }

Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<VectorSink*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                                                     : static_cast<Sint64>(s->out->size());
    Sint64 np = base + offset;
    if (np < 0) return -1;
    // The position may land beyond the end; the vector grows only on the next write, which fills
    // the gap with zeros.
    s->pos = static_cast<size_t>(np);
    return np;
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t sinkWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    auto* s = static_cast<VectorSink*>(rw->hidden.unknown.data1);
    size_t n = size * num;
    // Writing after a seek back overwrites in place and grows only by the excess: at position 10
    // of 12 bytes, a 4-byte write extends the vector to 14.
    if (s->pos + n > s->out->size()) s->out->resize(s->pos + n);
    std::memcpy(s->out->data() + s->pos, ptr, n);
    s->pos += n;
    // SDL expects the number of objects written, not bytes.
    return num;
}

int sinkClose(SDL_RWops* rw) {
    // Frees just the stream; the sink and its vector belong to the encoder.
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* makeSink(VectorSink* sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = sinkSize;
    rw->seek = sinkSeek;
    rw->read = sinkRead;
    rw->write = sinkWrite;
    rw->close = sinkClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = sink;
    return rw;
}

// A surface over the caller's pixels (not copied), or an RGB24 copy.
SDL_Surface* surfaceFor(const uint8_t* rgba, int width, int height, bool withAlpha) {
    // The surface borrows the pixels, so they must outlive it. The cast is there because SDL takes
    // a non-const pointer.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view || withAlpha) return view;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGB24, 0);
    // The RGB24 copy has its own pixels, so the view can go; freeing it leaves the caller's buffer
    // alone.
    SDL_FreeSurface(view);
    return rgb;
}

} // namespace

bool decodeImage(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba,
                 std::string& error) {
    if (!data || size == 0) {
        error = "no data";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    // The 1 makes SDL_image close the stream, on failure too, so rw must not be freed again here.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!conv) {
        error = SDL_GetError();
        return false;
    }
    width = conv->w;
    height = conv->h;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(conv);
    // Rows are copied one by one because the surface's pitch may be wider than width * 4, while
    // the output has no padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * width * 4,
                    static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch,
                    static_cast<size_t>(width) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}

bool encodePng(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>& out) {
    if (!rgba || width <= 0 || height <= 0) return false;
    SDL_Surface* s = surfaceFor(rgba, width, height, withAlpha);
    if (!s) return false;
    out.clear();
    VectorSink sink{&out};
    SDL_RWops* rw = makeSink(&sink);
    // The final 1 closes the stream through sinkClose. Without a stream, -1 takes the failure
    // path, and the surface is still freed.
    int rc = rw ? IMG_SavePNG_RW(s, rw, 1) : -1;
    SDL_FreeSurface(s);
    return rc == 0 && !out.empty();
}

bool encodeJpeg(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>& out) {
    if (!rgba || width <= 0 || height <= 0) return false;
    // Passing false asks for the RGB24 copy, which drops alpha without blending it into the
    // colours.
    SDL_Surface* s = surfaceFor(rgba, width, height, false);
    if (!s) return false;
    out.clear();
    VectorSink sink{&out};
    SDL_RWops* rw = makeSink(&sink);
    int rc = rw ? IMG_SaveJPG_RW(s, rw, 1, quality) : -1;
    SDL_FreeSurface(s);
    return rc == 0 && !out.empty();
}

} // namespace eng::codec
