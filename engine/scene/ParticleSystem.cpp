/*
 * Simulates and draws a particle emitter as a scene node, configured by a particle count or by a
 * dictionary read from a plist. The init functions chain: the file loader reads a dictionary, the
 * dictionary loader sets the count first and then fills in the emitter's settings. Once the node
 * enters the scene, each update emits new particles, ages and moves the live ones, and may remove
 * the node when the last has died. Spawning draws random values around the settings and turns end
 * values into per-second rates, so update only has to add them. Drawing rebuilds a single vertex
 * batch from the live particles and submits it.
 */
#include "engine/scene/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/QuadBuilder.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace eng {

namespace {

// Upper limit on the inflated size of an embedded image, so a small compressed blob cannot grow
// without bound in memory.
constexpr size_t kMaxEmbeddedImage = 16u * 1024u * 1024u;
// setTotalParticles clamps to this, so a huge count in a particle file cannot make the particle
// list grow past it.
constexpr int kMaxParticles = 100000;

// A fraction in [-1, 1).
float randomM11() { return Random::shared().fraction() * 2.f - 1.f; }

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Each character adds 6 bits to acc, and a byte is emitted whenever 8 or more are waiting, so four
// characters give three bytes. Two characters give 12 bits: one byte comes out and the 4 left over
// are dropped. Decoding stops at the first '=', and characters outside the alphabet are skipped
// rather than reported.
std::vector<uint8_t> decodeBase64(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') break;
        else continue;   // whitespace and line breaks
        // Bits already emitted stay in acc and move up until they fall off the top, which is
        // harmless for an unsigned value; the cast to uint8_t below discards them as well.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    return out;
}

// Inflates gzip or zlib data (the header tells which).
bool inflateAny(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream zs{};
    // Adding 32 to the window bits asks zlib to detect a gzip or zlib header by itself.
    if (inflateInit2(&zs, 32 + MAX_WBITS) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    out.clear();
    uint8_t buf[16384];
    int rc;
    do {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        // Checked after each chunk, so out passes the limit by at most one buffer before inflation
        // gives up. Setting rc to an error makes the function return false.
        if (out.size() > kMaxEmbeddedImage) {
            rc = Z_DATA_ERROR;
            break;
        }
    } while (rc != Z_STREAM_END && zs.avail_in > 0);
    inflateEnd(&zs);
    // Only reaching the end of the stream counts as success; on failure out may still hold partial
    // data.
    return rc == Z_STREAM_END;
}

// Reads a number, giving def when the value is null, so an absent setting can be told apart from
// an explicit 0.
float num(const ValueMap& d, const char* key, float def = 0.f) {
    const Value& v = valueAt(d, key);
    return v.isNull() ? def : v.asFloat();
}

// GL blend factors as particle files write them.
BlendMode blendFrom(int src, int dst) {
    constexpr int kOne = 1, kZero = 0;
    // A destination factor of one wins whatever the source is, so this test must come before the
    // source is looked at.
    if (dst == kOne) return BlendMode::Additive;
    if (src == kOne && dst == kZero) return BlendMode::None;
    return BlendMode::Alpha;   // our textures keep straight alpha
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return makeObject<ParticleSystem>([&](ParticleSystem* p) { return p->initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    return makeObject<ParticleSystem>([&](ParticleSystem* p) { return p->initWithTotalParticles(count); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return makeObject<ParticleSystemQuad>([&](ParticleSystemQuad* p) { return p->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dict) {
    return makeObject<ParticleSystemQuad>([&](ParticleSystemQuad* p) { return p->initWithDictionary(dict); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    return makeObject<ParticleSystemQuad>([&](ParticleSystemQuad* p) { return p->initWithTotalParticles(count); });
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTotalParticles(count);
    m_active = true;
    return true;
}

void ParticleSystem::setTotalParticles(int n) {
    // A negative count becomes 0. Shrinking below the number of live particles drops those at the
    // end of the list at once.
    m_totalParticles = std::clamp(n, 0, kMaxParticles);
    if (static_cast<int>(m_particles.size()) > m_totalParticles) m_particles.resize(m_totalParticles);
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (path.empty()) {
        logError("ParticleSystem: \"%s\" not found", plistFile.c_str());
        return false;
    }
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(path);
    if (dict.empty()) {
        logError("ParticleSystem: \"%s\" is not a particle file", plistFile.c_str());
        return false;
    }
    // Keeps the trailing slash so a texture name can be appended directly: "fx/fire.plist" gives
    // "fx/".
    size_t slash = path.find_last_of('/');
    return initWithDictionary(dict, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& directory) {
    int total = static_cast<int>(num(d, "maxParticles"));
    // Must come first: it runs the node's own init and sets the clamped count that the emission
    // rate fallback below divides.
    if (!initWithTotalParticles(total)) return false;
    m_duration = num(d, "duration", DURATION_INFINITY);
    m_life = num(d, "particleLifespan");
    m_lifeVar = num(d, "particleLifespanVariance");
    m_angle = num(d, "angle");
    m_angleVar = num(d, "angleVariance");
    m_blend = blendFrom(static_cast<int>(num(d, "blendFuncSource", 770)),
                        static_cast<int>(num(d, "blendFuncDestination", 771)));
    m_startColor = Color4F(num(d, "startColorRed"), num(d, "startColorGreen"), num(d, "startColorBlue"),
                           num(d, "startColorAlpha"));
    m_startColorVar = Color4F(num(d, "startColorVarianceRed"), num(d, "startColorVarianceGreen"),
                              num(d, "startColorVarianceBlue"), num(d, "startColorVarianceAlpha"));
    m_endColor = Color4F(num(d, "finishColorRed"), num(d, "finishColorGreen"), num(d, "finishColorBlue"),
                         num(d, "finishColorAlpha"));
    m_endColorVar = Color4F(num(d, "finishColorVarianceRed"), num(d, "finishColorVarianceGreen"),
                            num(d, "finishColorVarianceBlue"), num(d, "finishColorVarianceAlpha"));
    m_startSize = num(d, "startParticleSize");
    m_startSizeVar = num(d, "startParticleSizeVariance");
    // Without a finish size the marker value is stored, and addParticle then computes no size
    // change.
    m_endSize = num(d, "finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    m_endSizeVar = num(d, "finishParticleSizeVariance");
    m_startSpin = num(d, "rotationStart");
    m_startSpinVar = num(d, "rotationStartVariance");
    m_endSpin = num(d, "rotationEnd");
    m_endSpinVar = num(d, "rotationEndVariance");
    m_sourcePosition = Vec2(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
    m_posVar = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    // Any emitter type other than 1 falls back to gravity mode.
    m_mode = static_cast<int>(num(d, "emitterType")) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    m_gravity = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    m_speed = num(d, "speed");
    m_speedVar = num(d, "speedVariance");
    m_radialAccel = num(d, "radialAcceleration");
    m_radialAccelVar = num(d, "radialAccelVariance");
    m_tangentialAccel = num(d, "tangentialAcceleration");
    m_tangentialAccelVar = num(d, "tangentialAccelVariance");
    m_rotationIsDir = valueAt(d, "rotationIsDir").asBool();
    // The file's maximum radius is where particles start and its minimum is where they end, so
    // they normally travel inwards.
    m_startRadius = num(d, "maxRadius");
    m_startRadiusVar = num(d, "maxRadiusVariance");
    m_endRadius = num(d, "minRadius", START_RADIUS_EQUAL_TO_END_RADIUS);
    m_endRadiusVar = num(d, "minRadiusVariance");
    m_rotatePerSecond = num(d, "rotatePerSecond");
    m_rotatePerSecondVar = num(d, "rotatePerSecondVariance");
    const Value& rate = valueAt(d, "emissionRate");
    // Without an explicit rate, emission is set to keep the system about full: 200 particles
    // living 4 seconds give 50 per second. A life of zero or less gives rate 0, which emits
    // nothing.
    m_emissionRate = !rate.isNull() ? rate.asFloat() : (m_life > 0 ? m_totalParticles / m_life : 0.f);

    // Texture: the named file if it exists, else the embedded image.
    std::string name = valueAt(d, "textureFileName").asString();
    if (!name.empty()) {
        TextureCache* cache = TextureCache::getInstance();
        std::string file;
        // A relative name is tried beside the particle file first; absolute names, and those not
        // found there, go through the general file lookup.
        if (name[0] != '/' && FileUtils::getInstance()->isFileExist(directory + name)) file = directory + name;
        else file = FileUtils::getInstance()->fullPathForFilename(name);
        if (!file.empty()) m_texture = cache->addImage(file);
        // The lookup uses the bare name, the same one given to addImage below when an embedded
        // image is registered.
        if (!m_texture) m_texture = cache->getTextureForKey(name);
    }
    if (!m_texture) {
        std::string data = valueAt(d, "textureImageData").asString();
        if (!data.empty()) {
            std::vector<uint8_t> bytes = decodeBase64(data), image;
            // 0x1f 0x8b is the gzip signature. Data without it is taken to be an uncompressed
            // image file and is used as it stands.
            bool gz = bytes.size() > 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
            if (gz && !inflateAny(bytes, image)) {
                logError("ParticleSystem: embedded image of \"%s\" is damaged", name.c_str());
            } else {
                if (!gz) image = std::move(bytes);
                Ref<Image> img(Image::create());
                if (img && img->initWithImageData(image.data(), image.size()))
                    m_texture = TextureCache::getInstance()->addImage(img.get(), name.empty() ? "particle" : name);
            }
        }
    }
    // A missing texture is not a failure: init still returns true and the emitter runs.
    if (!m_texture) logWarning("ParticleSystem: no texture (\"%s\"); particles draw as plain squares", name.c_str());
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) { m_texture = texture; }

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Cleanup drops a node's schedules, so the update is requested on every entry rather than once
    // at init.
    scheduleUpdate();
}

// Restarts from nothing: live particles vanish immediately, and emission begins again on the next
// update.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.f;
    m_particles.clear();
}

// Ends emission only. Particles already alive play out their remaining time in update, which can
// then remove the node.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0.f;
}

// Gives the emitter's position in the space its particles are anchored to: world for FREE, the
// parent for RELATIVE, and a constant zero otherwise. It is recorded at spawn and read again at
// draw; the difference is how far the emitter has moved since, so both must use the same position
// type.
Vec2 ParticleSystem::emitterOrigin() const {
    if (m_positionType == PositionType::FREE) return convertToWorldSpace(Vec2());
    if (m_positionType == PositionType::RELATIVE) return m_position;
    return Vec2();
}

void ParticleSystem::addParticle() {
    if (isFull()) return;
    Particle p;
    // A variance larger than the life could give a negative time, which is raised to 0; such a
    // particle dies in the next aging pass.
    p.timeToLive = std::max(0.f, m_life + m_lifeVar * randomM11());
    p.pos = Vec2(m_sourcePosition.x + m_posVar.x * randomM11(), m_sourcePosition.y + m_posVar.y * randomM11());
    p.startPos = emitterOrigin();

    auto channel = [](float base, float var) { return clamp01(base + var * randomM11()); };
    Color4F start(channel(m_startColor.r, m_startColorVar.r), channel(m_startColor.g, m_startColorVar.g),
                  channel(m_startColor.b, m_startColorVar.b), channel(m_startColor.a, m_startColorVar.a));
    Color4F end(channel(m_endColor.r, m_endColorVar.r), channel(m_endColor.g, m_endColorVar.g),
                channel(m_endColor.b, m_endColorVar.b), channel(m_endColor.a, m_endColorVar.a));
    // Stands in for a zero lifetime so the divisions below stay finite.
    float life = p.timeToLive > 0 ? p.timeToLive : 1.f;
    p.color = start;
    // Change per second: alpha going from 1 to 0 over a 2 second life gives -0.5.
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);

    p.size = std::max(0.f, m_startSize + m_startSizeVar * randomM11());
    if (m_endSize != START_SIZE_EQUAL_TO_END_SIZE)
        p.deltaSize = (std::max(0.f, m_endSize + m_endSizeVar * randomM11()) - p.size) / life;

    float spinStart = m_startSpin + m_startSpinVar * randomM11();
    float spinEnd = m_endSpin + m_endSpinVar * randomM11();
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / life;

    if (m_mode == Mode::GRAVITY) {
        float a = degToRad(m_angle + m_angleVar * randomM11());
        float s = m_speed + m_speedVar * randomM11();
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = m_radialAccel + m_radialAccelVar * randomM11();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * randomM11();
        // Replaces the random starting spin. The sign flips because rotation is clockwise while
        // the direction angle is counter-clockwise: a particle heading straight up, at 90, gets
        // -90.
        if (m_rotationIsDir) p.rotation = -radToDeg(p.dir.angle());
    } else {
        float startRadius = m_startRadius + m_startRadiusVar * randomM11();
        float endRadius = m_endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                              ? startRadius
                              : m_endRadius + m_endRadiusVar * randomM11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = degToRad(m_angle + m_angleVar * randomM11());
        // Holds radians per second despite its name, matching p.angle, which is also in radians.
        p.degreesPerSecond = degToRad(m_rotatePerSecond + m_rotatePerSecondVar * randomM11());
    }
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (m_removing) return;
    if (m_active && m_emissionRate > 0.f) {
        float rate = 1.f / m_emissionRate;
        // Time builds up while there is room, and each full interval spends one particle. At 50
        // per second the interval is 0.02, so a 0.05 second frame starting from zero emits two and
        // carries 0.01 over. Nothing accumulates while the system is full.
        if (!isFull()) m_emitCounter += dt;
        while (!isFull() && m_emitCounter > rate) {
            addParticle();
            m_emitCounter -= rate;
        }
        // Caps the leftover time at one interval, so a slot that frees up later is not followed by
        // a burst of overdue particles.
        if (isFull()) m_emitCounter = std::min(m_emitCounter, rate);
    }
    if (m_active) {
        m_elapsed += dt;
        // Checked after emission, so the frame in which the duration runs out still emits its
        // share.
        if (m_duration != DURATION_INFINITY && m_duration < m_elapsed) stopSystem();
    }

    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The last particle fills the gap, making removal cheap at the cost of list order. The
            // index stays put so the moved particle is also updated in this pass.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        if (m_mode == Mode::GRAVITY) {
            // Positions are relative to the emitter, so this points away from its origin: positive
            // radial acceleration pushes outwards, negative pulls in. The tangent is the same
            // vector turned 90 degrees counter-clockwise.
            Vec2 radial = p.pos.normalized();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Recomputed from angle and radius each time, replacing the spawn position. Both axes
            // are negated, so angle 0 with radius 10 lies at (-10, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Comes after the particle loop because finish takes the node out of the tree. A node without
    // a parent is left alone.
    if (!m_active && m_particles.empty() && m_autoRemove && m_parent) finish();
}

void ParticleSystem::finish() {
    // The parent may hold the last reference: keep this alive until the
    // release pool drains, after the scheduler is done with it.
    m_removing = true;
    retain();
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
    // Balances the retain above, but only when the pool drains.
    autorelease();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_particles.empty()) return;
    uint8_t opacity = getDisplayedOpacity();
    // Skips only the drawing; the simulation goes on in update.
    if (opacity == 0) return;
    Color3B tint = getDisplayedColor();
    Vec2 origin = emitterOrigin();
    m_command.texture = m_texture.get();
    m_command.blend = m_blend;
    m_command.clipped = false;
    m_command.tag = m_name.empty() ? "ParticleSystem" : m_name;
    m_command.vertices.clear();
    TextureRegion whole;
    for (const Particle& p : m_particles) {
        // Subtracts the emitter's movement since the particle was born, so the particle stays
        // where it was emitted. If the origin went from x 100 to 130, the particle is shifted by
        // -30 in local space. GROUPED particles skip this and travel with the emitter.
        Vec2 local = m_positionType == PositionType::GROUPED ? p.pos : p.pos - (origin - p.startPos);
        float h = p.size / 2.f;
        float r = -degToRad(p.rotation);   // clockwise degrees
        // Half-edge vectors of the rotated square: size 32 without rotation gives (16, 0) and (0,
        // 16), and the corners are sums and differences of the two.
        Vec2 ax = Vec2(std::cos(r), std::sin(r)) * h, ay = Vec2(-std::sin(r), std::cos(r)) * h;
        // Tint scales the colour channels and displayed opacity scales alpha alone. A channel of
        // 0.5 with a tint of 255 gives 127.5, rounded to 128.
        Color4B c(static_cast<uint8_t>(std::lround(clamp01(p.color.r) * tint.r)),
                  static_cast<uint8_t>(std::lround(clamp01(p.color.g) * tint.g)),
                  static_cast<uint8_t>(std::lround(clamp01(p.color.b) * tint.b)),
                  static_cast<uint8_t>(std::lround(clamp01(p.color.a) * opacity)));
        // Corners go lower-left, lower-right, upper-left, upper-right, each passed through the
        // node's transform. The texture coordinates follow the same order, with 1 as the second
        // coordinate on the lower edge.
        appendQuad(m_command.vertices, nodeToWorld.apply(local - ax - ay), nodeToWorld.apply(local + ax - ay),
                   nodeToWorld.apply(local - ax + ay), nodeToWorld.apply(local + ax + ay), whole.at(0, 1),
                   whole.at(1, 1), whole.at(0, 0), whole.at(1, 0), c);
    }
    renderer.submit(m_command);
}

} // namespace eng
