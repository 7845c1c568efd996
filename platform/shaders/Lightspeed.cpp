#include "platform/shaders/Lightspeed.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace shaders {

namespace {

float fract(float x) { return x - std::floor(x); }

// A cheap, well-spread hash of a ray's number to [0, 1).
float hash(float n) { return fract(std::sin(n * 12.9898f + 78.233f) * 43758.5453f); }

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// One ring of rays: each ray carries one streak that starts near the centre and
// speeds outwards, growing longer and brighter, then starts again.
float streaks(float angle, float radius, float extent, float elapsed, float rays, float seed) {
    const float a = angle * rays;
    const float ray = std::floor(a);
    const float across = fract(a) - 0.5f;
    const float h1 = hash(ray + seed);
    const float h2 = hash(ray * 1.7f + seed + 31.0f);
    const float speed = 0.35f + 0.65f * h1;
    const float z = fract(h2 + elapsed * speed * 0.6f);
    const float head = z * z * extent;
    const float length = extent * (0.04f + 0.45f * z * z);
    if (radius > head || radius < head - length)
        return 0;
    const float along = smoothstep(head - length, head, radius);
    // Thinner towards the centre, where the rays crowd together.
    const float width = 0.10f + 0.18f * std::min(1.0f, radius / extent);
    const float core = std::exp(-(across * across) / (width * width));
    return along * core * (0.35f + 0.65f * h1) * std::min(1.0f, z * 4);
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
    const float angle = std::atan2(qy, qx) / (2 * std::numbers::pi_v<float>) + 0.5f;
    const float count = std::max(1.0f, rays);

    float light = streaks(angle, radius, extent, elapsed, count, 0.0f);
    light += 0.6f * streaks(fract(angle + 0.5f / count), radius, extent, elapsed * 0.8f, count * 0.5f, 7.0f);
    const float glow = 0.22f * std::exp(-radius * radius * 1.5f) * (0.8f + 0.2f * std::sin(elapsed * 3));
    const float intensity = std::clamp(light + glow, 0.0f, 1.0f);

    // Blue-white light: the heads whiter than the tails.
    const float white = std::clamp(light, 0.0f, 1.0f);
    const QVector4D tint(0.55f + 0.45f * white, 0.70f + 0.30f * white, 1.0f, 1.0f);
    return tint * intensity + color * (1 - intensity);
}

} // namespace shaders
