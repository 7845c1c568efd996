#include "platform/shaders/Lightspeed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace shaders {

namespace {

float fract(float x) { return x - std::floor(x); }

// A cheap, well-spread hash of a ray's number to [0, 1): an integer mix, far cheaper
// than the usual sine hash and as even.
float hash(float n) {
    auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(n * 16.0f));
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// One ring of rays: about half of them carry a streak that starts near the centre
// and speeds outwards, growing longer and brighter, then starts again.
float streaks(float angle, float radius, float pixelsPerUnit, float extent, float elapsed, float rays, float seed) {
    const float a = angle * rays;
    const float ray = std::floor(a);
    const float h3 = hash(ray * 3.1f + seed + 5.0f);
    if (h3 < 0.45f)
        return 0;
    const float across = fract(a) - 0.5f;
    const float h1 = hash(ray + seed);
    const float h2 = hash(ray * 1.7f + seed + 31.0f);
    const float speed = 0.35f + 0.65f * h1;
    const float z = fract(h2 + elapsed * speed * 0.6f);
    const float head = (0.12f + 0.88f * z * z) * extent;
    const float length = extent * (0.015f + 0.22f * z * z);
    if (radius > head || radius < head - length)
        return 0;
    const float along = smoothstep(head - length, head, radius);
    // Measured in points across the ray, so a streak stays a soft line of a few
    // points at any distance and resolution.
    const float acrossPoints = across * (2 * std::numbers::pi_v<float> / rays) * radius * pixelsPerUnit;
    const float width = 1.6f + 2.4f * std::min(1.0f, radius / extent);
    const float core = std::exp(-(acrossPoints * acrossPoints) / (width * width));
    // Rays crowd together at the centre: let them appear only where neighbours lie
    // a few streak widths apart.
    const float apart = rays * 6.0f / (2 * std::numbers::pi_v<float> * pixelsPerUnit);
    const float emerge = smoothstep(apart, 2.5f * apart, radius);
    return along * core * emerge * (0.3f + 0.7f * h1) * std::min(1.0f, z * 4);
}

// atan2 to within a thousandth of a radian, a fraction of a ray's width, at a
// fraction of the library's cost (it runs for every pixel of every frame).
float fastAtan2(float y, float x) {
    const float ax = std::abs(x);
    const float ay = std::abs(y);
    const float big = std::max(ax, ay);
    if (big == 0)
        return 0;
    const float a = std::min(ax, ay) / big;
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    if (ay > ax)
        r = 1.57079637f - r;
    if (x < 0)
        r = 3.14159274f - r;
    return y < 0 ? -r : r;
}

} // namespace

QVector4D lightspeed(QVector2D position, QVector4D color, QVector4D bounds, float t, float rays, float fx, float fy) {
    const float elapsed = -t;
    const float cx = bounds.x() + bounds.z() / 2;
    const float cy = bounds.y() + bounds.w() / 2;
    const float safeFx = fx > 0 ? fx : 1;
    const float safeFy = fy > 0 ? fy : 1;
    const float qx = (position.x() - cx) / safeFx;
    const float qy = (position.y() - cy) / safeFy;
    const float radius = std::sqrt(qx * qx + qy * qy);
    const float extent = std::max(1e-3f, std::sqrt((bounds.z() / 2 / safeFx) * (bounds.z() / 2 / safeFx) +
                                   (bounds.w() / 2 / safeFy) * (bounds.w() / 2 / safeFy)) *
                         1.1f);
    const float angle = fastAtan2(qy, qx) / (2 * std::numbers::pi_v<float>) + 0.5f;
    const float count = std::max(1.0f, rays);

    const float pixelsPerUnit = (safeFx + safeFy) / 2;
    float light = streaks(angle, radius, pixelsPerUnit, extent, elapsed, count, 0.0f);
    light += 0.5f * streaks(fract(angle + 0.5f / count), radius, pixelsPerUnit, extent, elapsed * 0.8f, count * 0.5f,
                            7.0f);
    const float spread = 1 + 0.35f * radius * radius;
    const float glow = 0.10f / (spread * spread);
    const float intensity = std::clamp(light + glow, 0.0f, 1.0f);

    // Blue-white light: the heads whiter than the tails.
    const float white = std::clamp(light, 0.0f, 1.0f);
    const QVector4D tint(0.55f + 0.45f * white, 0.70f + 0.30f * white, 1.0f, 1.0f);
    return tint * intensity + color * (1 - intensity);
}

} // namespace shaders
