"""Particle effects in the common particle plist layout (gravity emitters), each with
its texture both as a file next to it (textureFileName) and embedded
(textureImageData: gzip of the PNG, base64).

  bomb3.plist          the crash burst
  bomb.plist           one firework of the result screen
  coins.plist          the sparkle of a collected coin (the game recolours it)
  holiday/snow_particle.plist  the holiday snowfall over the whole screen
"""
import base64
import gzip
import io
import math

from common import Canvas
from PIL import Image, ImageDraw, ImageFilter


def texture_dot():
    size = 32
    img = Image.new("L", (size, size), 0)
    px = img.load()
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            px[x, y] = int(255 * max(0.0, 1 - d) ** 1.6)
    return Image.merge("RGBA", (Image.new("L", img.size, 255),) * 3 + (img,))


def texture_spark():
    size = 32
    a = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(a)
    c = size / 2
    d.polygon([(c, 1), (c + 3.5, c - 3.5), (size - 1, c), (c + 3.5, c + 3.5), (c, size - 1),
               (c - 3.5, c + 3.5), (1, c), (c - 3.5, c - 3.5)], fill=255)
    a = a.filter(ImageFilter.GaussianBlur(0.8))
    return Image.merge("RGBA", (Image.new("L", a.size, 255),) * 3 + (a,))


def texture_flake():
    size = 24
    a = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(a)
    c = size / 2
    for k in range(3):
        ang = math.radians(k * 60)
        dx, dy = math.cos(ang) * 10, math.sin(ang) * 10
        d.line([(c - dx, c - dy), (c + dx, c + dy)], fill=255, width=2)
    d.ellipse([c - 3, c - 3, c + 3, c + 3], fill=255)
    a = a.filter(ImageFilter.GaussianBlur(0.6))
    return Image.merge("RGBA", (Image.new("L", a.size, 255),) * 3 + (a,))


def _png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=True, compress_level=9)
    return buf.getvalue()


def _embedded(img):
    raw = _png_bytes(img)
    gz = gzip.compress(raw, compresslevel=9, mtime=0)
    return base64.b64encode(gz).decode("ascii")


def _effect(name, texture_name, texture, **p):
    d = {
        "configName": name,
        "emitterType": 0,
        "duration": 0.1,
        "maxParticles": 50,
        "angle": 90.0, "angleVariance": 180.0,
        "speed": 150.0, "speedVariance": 50.0,
        "gravityx": 0.0, "gravityy": 0.0,
        "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
        "particleLifespan": 0.6, "particleLifespanVariance": 0.2,
        "startParticleSize": 20.0, "startParticleSizeVariance": 6.0,
        "finishParticleSize": 4.0, "finishParticleSizeVariance": 2.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0,
        "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": 6.0, "sourcePositionVariancey": 6.0,
        "startColorRed": 1.0, "startColorGreen": 1.0, "startColorBlue": 1.0, "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0, "startColorVarianceBlue": 0.0,
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": 1.0, "finishColorGreen": 1.0, "finishColorBlue": 1.0, "finishColorAlpha": 0.0,
        "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0, "finishColorVarianceBlue": 0.0,
        "finishColorVarianceAlpha": 0.0,
        "blendFuncSource": 770, "blendFuncDestination": 771,
        "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
        "yCoordFlipped": 1,
        "textureFileName": texture_name,
        "textureImageData": _embedded(texture),
    }
    d.update(p)
    if "emissionRate" not in d:
        # Bursts: the whole budget within the emitter's short life.
        d["emissionRate"] = float(d["maxParticles"]) / max(0.05, d["duration"])
    return d


def _rgba(prefix, r, g, b, a):
    return {prefix + "Red": r, prefix + "Green": g, prefix + "Blue": b, prefix + "Alpha": a}


def effects():
    """Yields (path under the asset root, plist dict) and (path, texture image)."""
    dot, spark, flake = texture_dot(), texture_spark(), texture_flake()
    yield "particle_dot.png", dot
    yield "particle_spark.png", spark
    yield "holiday/snow_flake.png", flake
    yield "bomb3.plist", _effect(
        "bomb3", "particle_dot.png", dot, maxParticles=60, duration=0.1, speed=230.0, speedVariance=90.0,
        gravityy=-320.0, radialAcceleration=-80.0, particleLifespan=0.65, particleLifespanVariance=0.25,
        startParticleSize=28.0, startParticleSizeVariance=10.0, finishParticleSize=4.0,
        rotationStartVariance=180.0, rotationEndVariance=360.0,
        **_rgba("startColor", 0.96, 0.42, 0.18, 1.0), **_rgba("startColorVariance", 0.04, 0.18, 0.1, 0.0),
        **_rgba("finishColor", 0.35, 0.35, 0.35, 0.0))
    yield "bomb.plist", _effect(
        "bomb", "particle_spark.png", spark, maxParticles=140, duration=0.12, speed=290.0, speedVariance=60.0,
        gravityy=-170.0, radialAcceleration=-60.0, particleLifespan=1.3, particleLifespanVariance=0.4,
        startParticleSize=18.0, startParticleSizeVariance=5.0, finishParticleSize=3.0,
        rotationStartVariance=180.0, rotationEndVariance=360.0,
        **_rgba("startColor", 0.95, 0.55, 0.25, 1.0), **_rgba("startColorVariance", 0.4, 0.45, 0.45, 0.0),
        **_rgba("finishColor", 1.0, 0.9, 0.6, 0.0))
    yield "coins.plist", _effect(
        "coins", "particle_spark.png", spark, maxParticles=30, duration=0.1, speed=140.0, speedVariance=50.0,
        gravityy=-220.0, particleLifespan=0.5, particleLifespanVariance=0.15,
        startParticleSize=18.0, startParticleSizeVariance=6.0, finishParticleSize=2.0,
        rotationStartVariance=90.0, rotationEndVariance=180.0,
        **_rgba("startColor", 1.0, 0.85, 0.3, 1.0), **_rgba("finishColor", 1.0, 1.0, 1.0, 0.0))
    yield "holiday/snow_particle.plist", _effect(
        "snow_particle", "snow_flake.png", flake, maxParticles=160, duration=-1.0, emissionRate=20.0,
        angle=270.0, angleVariance=20.0, speed=50.0, speedVariance=25.0, gravityx=8.0, gravityy=-12.0,
        particleLifespan=9.0, particleLifespanVariance=3.0, startParticleSize=12.0,
        startParticleSizeVariance=8.0, finishParticleSize=8.0, finishParticleSizeVariance=4.0,
        sourcePositionVariancex=360.0, sourcePositionVariancey=640.0,
        rotationStartVariance=180.0, rotationEndVariance=360.0,
        **_rgba("startColor", 0.94, 0.97, 1.0, 0.95), **_rgba("startColorVariance", 0.0, 0.0, 0.0, 0.05),
        **_rgba("finishColor", 0.94, 0.97, 1.0, 0.15))
