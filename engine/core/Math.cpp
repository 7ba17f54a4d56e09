/*
 * Works out the vector, quaternion, colour, rectangle and scalar operations without keeping any
 * state, so a result depends on the arguments alone. Degenerate input is answered with a fallback
 * value: too short a vector normalises to zero, and rotation builders test for that zero and
 * return identity. Interpolation by t passes through Mathf::Clamp01, apart from the unclamped
 * variants. Rotations are composed and applied by glm, and vector results are wrapped back into
 * the engine's types. The scalar helpers build on each other, with Clamp and Repeat at the bottom.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -90 becomes
// 270. The last check is needed because a tiny negative such as -1e-6 plus 360 rounds to exactly
// 360 in float, which must come out as 0.
float NormalizeAngle360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
// Returns 0 to 15, or -1 for a non-hex character, which ParseHtml takes as the sign to reject the
// text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

// ---- Vector2 ----
float Vector2::magnitude() const { return std::sqrt(sqrMagnitude()); }
// Vectors of length 1e-5 or less give zero instead of a direction made of rounding noise.
Vector2 Vector2::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector2(x / m, y / m) : zero();
}
float Vector2::Distance(const Vector2& a, const Vector2& b) { return Vector2(a - b).magnitude(); }
Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
    t = Mathf::Clamp01(t);
    return Vector2(a + (b - a) * t);
}
float Vector2::Angle(const Vector2& from, const Vector2& to) {
    // One square root of the product equals the product of both lengths.
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN,
    // hence the clamp.
    return std::acos(std::clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// ---- Vector3 ----
float Vector3::magnitude() const { return std::sqrt(sqrMagnitude()); }
Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
}
float Vector3::Distance(const Vector3& a, const Vector3& b) { return Vector3(a - b).magnitude(); }
Vector3 Vector3::Cross(const Vector3& a, const Vector3& b) { return Vector3(glm::cross(glm::vec3(a), glm::vec3(b))); }
Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return Vector3(a + (b - a) * t); }
Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = Vector3(target - current);
    float dist = d.magnitude();
    // Returning target itself ends the motion on the exact value, so callers can compare for
    // arrival. It also keeps the division below away from a zero distance.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return Vector3(current + d / dist * maxDelta);
}
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = Dot(n, n);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length lets n have any length: v (1, 2, 3) with n (0, 2, 0) gives 4
    // / 4 = 1, and so (1, 0, 3).
    return Vector3(v - n * (Dot(v, n) / sq));
}
float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0;
    return std::acos(std::clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // The cross product points to one side of the turn, and its side relative to axis gives the
    // sign. About up, forward to right is +90 and right to forward is -90. A zero dot product
    // counts as positive.
    float s = Dot(axis, Cross(from, to));
    return s < 0 ? -a : a;
}
Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float m = v.magnitude();
    if (m > maxLength && m > 0) return Vector3(v / m * maxLength);
    return v;
}
Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// ---- Quaternion ----
Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0) return identity();
    // A quaternion holds half the angle because it acts on a vector from both sides. 90 degrees
    // about up gives (0, 0.707, 0, 0.707).
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts on a vector first. eulerAngles() takes apart this same product, so
    // the order here and the matrix elements read there must change together.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}
Quaternion Quaternion::operator*(const Quaternion& o) const { return Quaternion(ToGlm() * o.ToGlm()); }
Vector3 Quaternion::operator*(const Vector3& v) const { return Vector3(ToGlm() * glm::vec3(v)); }
Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}
Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n < 1e-12f) return identity();
    // The conjugate over the squared length is the true inverse even for a quaternion that isn't
    // unit length: (0, 0, 0, 2) gives w = 2 / 4 = 0.5.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}
float Quaternion::Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The result is
    // thus at most 180 degrees.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Differences below about 0.16 degrees are reported as exactly 0, which RotateTowards relies
    // on to finish on its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return Quaternion(glm::slerp(a.ToGlm(), b.ToGlm(), Mathf::Clamp01(t)));
}
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // Negating b when the dot product is negative keeps the same rotation but blends along the
    // shorter arc.
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    Quaternion r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                 a.w + (b.w * sign - a.w) * t};
    // A component-wise blend of two unit quaternions is shorter than unit length, so it is scaled
    // back.
    return r.normalized();
}
Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a step of 30, t is 1/3. Slerp clamps t at 0, so a negative step
    // returns from and doesn't turn away.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    // With these axes up cross forward gives right; swapping the operands would mirror the basis.
    Vector3 r = Vector3::Cross(up, f).normalized();
    // A zero up vector ends here as well, since its cross product vanishes too.
    if (r.sqrMagnitude() == 0) {
        // forward parallel to up: pick any right vector perpendicular to forward
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::right(), f).normalized();
    }
    // f and r are perpendicular unit vectors, so u needs no normalising. The matrix columns are
    // the images of the x, y and z axes, in that order.
    Vector3 u = Vector3::Cross(f, r);
    glm::mat3 m{glm::vec3(r), glm::vec3(u), glm::vec3(f)};
    return Quaternion(glm::quat_cast(m)).normalized();
}
Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, so a half turn about some
    // perpendicular axis is used. If a lies along x, crossing with right gives nothing and up
    // takes over.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product holds the sine and 1 + d is one plus the cosine, which normalises to the
    // half-angle form. Right to up gives (0, 0, 1, 1), a 90 degree turn about z. A zero input
    // vector leaves (0, 0, 0, 1), the identity.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}
Vector3 Quaternion::eulerAngles() const {
    glm::mat3 m = glm::mat3_cast(normalized().ToGlm());
    // glm is column-major: m[col][row]. Rotation is Ry * Rx * Rz.
    auto M = [&](int row, int col) { return m[col][row]; };
    // In the product Ry * Rx * Rz this element is minus the sine of the x angle.
    float sx = std::clamp(-M(1, 2), -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Near x = ±90 degrees the y and z turns share one axis and only their combination can be
    // recovered. Past about 89.2 degrees all of it is given to y and z becomes 0.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(M(0, 2), M(2, 2));
        ez = std::atan2(M(1, 0), M(1, 1));
    } else {
        ey = std::atan2(-M(2, 0), M(0, 0));
        ez = 0.0f;
    }
    return {NormalizeAngle360(ex * Mathf::Rad2Deg), NormalizeAngle360(ey * Mathf::Rad2Deg),
            NormalizeAngle360(ez * Mathf::Rad2Deg)};
}

// ---- Color ----
Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
std::optional<Color> Color::ParseHtml(std::string_view s) {
    if (!s.empty() && s[0] == '#') s.remove_prefix(1);
    if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return std::nullopt;
    int v[8];
    for (size_t i = 0; i < s.size(); ++i) {
        v[i] = HexDigit(s[i]);
        if (v[i] < 0) return std::nullopt;
    }
    // Alpha starts at 1 so that the forms without alpha digits come out opaque.
    float c[4] = {0, 0, 0, 1};
    if (s.size() <= 4) {
        // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, and F becomes 255.
        for (size_t i = 0; i < s.size(); ++i) c[i] = static_cast<float>(v[i] * 17) / 255.0f;
    } else {
        for (size_t i = 0; i < s.size() / 2; ++i) c[i] = static_cast<float>(v[2 * i] * 16 + v[2 * i + 1]) / 255.0f;
    }
    return Color(c[0], c[1], c[2], c[3]);
}
static std::string Hex2(float f) {
    static const char* digits = "0123456789ABCDEF";
    // Rounding to nearest lets a byte parsed by ParseHtml print as the same byte. 0.5 gives 127.5,
    // rounds to 128 and prints "80"; values outside 0 to 1 saturate.
    int v = std::clamp(static_cast<int>(std::lround(Mathf::Clamp01(f) * 255.0f)), 0, 255);
    return {digits[v >> 4], digits[v & 15]};
}
std::string Color::ToHtmlRGB() const { return Hex2(r) + Hex2(g) + Hex2(b); }
std::string Color::ToHtmlRGBA() const { return ToHtmlRGB() + Hex2(a); }

// ---- Rect ----
bool Rect::Contains(const Vector2& p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
bool Rect::Overlaps(const Rect& o) const {
    // The strict comparisons mean that rectangles which just share an edge don't overlap.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

// ---- Mathf ----
int Mathf::RoundToInt(float f) { return static_cast<int>(Round(f)); }
float Mathf::Round(float f) {
    float fl = std::floor(f);
    float diff = f - fl;
    if (diff < 0.5f) return fl;
    if (diff > 0.5f) return fl + 1.0f;
    // On an exact half the even neighbour wins: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return std::fmod(fl, 2.0f) == 0.0f ? fl : fl + 1.0f;
}
// The floor comes before the cast because a cast cuts towards zero: -0.5 must give -1, not 0.
int Mathf::FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
int Mathf::CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger value: near 1000 it is 0.001. The tiny floor lets two
    // zeros pass the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// NaN fails both comparisons and is returned unchanged.
float Mathf::Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Mathf::Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Mathf::Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Works for descending ranges too: from 10 to 0, the value 2.5 gives 0.75. An empty range gives 0
// instead of a division by zero.
float Mathf::InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Using floor wraps negatives upwards: -30 over 360 gives 330. The clamp catches rounding just
// outside the range. length must be above zero, as zero yields NaN.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 stays 4 within the period of 6 and folds back to 3 - 1 = 2.
    return length - std::fabs(t - length);
}
// Gives the shorter signed turn, above -180 and up to 180: from 350 to 10 is +20, from 10 to 350
// is -20.
float Mathf::DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// The result isn't wrapped: halfway from 350 to 10 is 360, not 0.
float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 0.3683 against 0.3679.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // Limiting change bounds the catch-up speed by chasing a point nearer than the real target.
    // The real one stays in original for the overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    // temp must be computed before this line because it needs the incoming velocity, which is
    // overwritten here.
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // never overshoot the target
    if ((original - current > 0.0f) == (result > original)) {
        result = original;
        velocity = deltaTime > 0 ? (result - original) / deltaTime : 0.0f;
    }
    return result;
}
Vector3 Mathf::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                          float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = Vector3(current - target);
    Vector3 original = target;
    // The length of the whole offset is limited, not each axis, so the direction of travel is
    // kept.
    change = Vector3::ClampMagnitude(change, maxSpeed * smoothTime);
    Vector3 clampedTarget = Vector3(current - change);
    Vector3 temp = Vector3((velocity + change * omega) * deltaTime);
    velocity = Vector3((velocity - temp * omega) * decay);
    Vector3 result = Vector3(clampedTarget + (change + temp) * decay);
    // A positive dot product means the result lies beyond the target as seen from the start.
    if (Vector3::Dot(Vector3(original - current), Vector3(result - original)) > 0) {
        result = original;
        velocity = deltaTime > 0 ? Vector3((result - original) / deltaTime) : Vector3::zero();
    }
    return result;
}

} // namespace engine
