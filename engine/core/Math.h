/*
 * Declares small value types and scalar helpers for passing around by copy. The vector types
 * derive from glm's, so glm's operators work on them, and implicit constructors turn the plain glm
 * results back into engine types. Quaternion instead holds its own four floats and converts to and
 * from glm explicitly. Color and Rect are plain data, and Mathf gathers static functions and
 * constants that the other types build on. Nothing here keeps state between calls; SmoothDamp
 * leaves its velocity with the caller.
 */
#pragma once
// Vector, rotation and colour types on glm, with the conventions the game's logic assumes:
// left-handed axes (x right, y up, z forward), angles in degrees, Euler angles applied z, then x,
// then y.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The inherited operators return glm::vec2, so a sum or difference must be wrapped, as in
// Vector2(a - b), before a method of this type can be called on it.
struct Vector2 : glm::vec2 {
    using glm::vec2::vec2;
    // Zeroes the components, which glm's own default constructor leaves unset unless configured
    // otherwise.
    Vector2() : glm::vec2(0.0f) {}
    Vector2(const glm::vec2& v) : glm::vec2(v) {}
    static Vector2 zero() { return {0, 0}; }
    static Vector2 one() { return {1, 1}; }
    static Vector2 up() { return {0, 1}; }
    static Vector2 right() { return {1, 0}; }
    float magnitude() const;
    // Needs no square root, so prefer it for comparing lengths, against a squared limit.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    static float Distance(const Vector2& a, const Vector2& b);
    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    static float Angle(const Vector2& from, const Vector2& to);
};

struct Vector3 : glm::vec3 {
    using glm::vec3::vec3;
    Vector3() : glm::vec3(0.0f) {}
    Vector3(const glm::vec3& v) : glm::vec3(v) {}
    // Lets a Vector2 be passed where a Vector3 is expected, placed at z = 0.
    Vector3(const Vector2& v) : glm::vec3(v.x, v.y, 0.0f) {}
    static Vector3 zero() { return {0, 0, 0}; }
    static Vector3 one() { return {1, 1, 1}; }
    static Vector3 up() { return {0, 1, 0}; }
    static Vector3 down() { return {0, -1, 0}; }
    static Vector3 right() { return {1, 0, 0}; }
    static Vector3 left() { return {-1, 0, 0}; }
    static Vector3 forward() { return {0, 0, 1}; }
    static Vector3 back() { return {0, 0, -1}; }
    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const;
    static float Distance(const Vector3& a, const Vector3& b);
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b);
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    // Multiplies component by component; the result is a vector, unlike Dot.
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
    // Unsigned angle in degrees.
    static float Angle(const Vector3& from, const Vector3& to);
    // Just the side that axis points to matters, so it needn't be unit length.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
};

struct Vector4 : glm::vec4 {
    using glm::vec4::vec4;
    Vector4() : glm::vec4(0.0f) {}
    Vector4(const glm::vec4& v) : glm::vec4(v) {}
};

// Rotating a vector, Angle and the interpolations expect unit length. The constructors store what
// they are given, so call normalized() after setting components by hand or after long chains of
// products.
struct Quaternion {
    // The defaults are the identity rotation, which is why identity() can return {}.
    float x = 0, y = 0, z = 0, w = 1;

    Quaternion() = default;
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    // glm's constructor takes w first while this type takes it last. Passing the values in member
    // order would give a different rotation.
    glm::quat ToGlm() const { return glm::quat(w, x, y, z); }

    static Quaternion identity() { return {}; }
    // Rotation by z degrees about z, then x about x, then y about y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // Rotation whose forward (z) looks along `forward` with `up` as close to up as possible.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Takes the shortest turn, and neither vector needs to be unit length.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    static Quaternion Inverse(const Quaternion& q);
    // In degrees, from 0 to 180, whatever the signs of the two quaternions.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static float Dot(const Quaternion& a, const Quaternion& b);

    // Euler angles, each in [0, 360), in the order Euler() takes them.
    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    // a * b applies b first and then a, so a parent's rotation goes on the left of its child's.
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(const Vector3& v) const;
    // Compares components exactly. q and -q turn a vector the same way but are unequal here; use
    // Angle to compare rotations.
    bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// Channels nominally run from 0 to 1 but are stored unclamped; they are limited only when written
// as hex.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    Color() = default;
    Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    // Not pure yellow: the channels are 235 / 255 and 4 / 255, so it prints as "FFEB04".
    static Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (the '#' may be left out); nullopt when malformed.
    static std::optional<Color> ParseHtml(std::string_view text);
    // "RRGGBB" / "RRGGBBAA" in upper-case hex.
    std::string ToHtmlRGB() const;
    std::string ToHtmlRGBA() const;
    // Exact comparison, so a colour that went through hex may differ: 0.5 is written as "80" and
    // read back as about 0.502.
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// x and y are the minimum corner. With a negative width or height the maximum lies below the
// minimum and Contains is false for every point.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Rect() = default;
    Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    Vector2 size() const { return {width, height}; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    // The minimum edges are inside and the maximum edges outside, so a point on the border between
    // two adjoining rectangles belongs to just one. A 10 by 10 rectangle at the origin holds (0,
    // 0) but not (10, 10).
    bool Contains(const Vector2& p) const;
    bool Overlaps(const Rect& o) const;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Far below the rounding error of ordinary values, so it is no tolerance by itself; compare
    // with Approximately.
    static constexpr float Epsilon = 1.401298e-45f;
    // As the default maxSpeed it makes the distance limit in SmoothDamp have no effect.
    static constexpr float Infinity = __builtin_inff();

    // Rounds to the nearest integer; halves go to the even neighbour.
    static int RoundToInt(float f);
    static float Round(float f);
    // The rounded value must fit an int here and in the other ToInt functions, since C++ leaves an
    // out-of-range cast undefined.
    static int FloorToInt(float f);
    static int CeilToInt(float f);
    static bool Approximately(float a, float b);
    static float Clamp(float v, float lo, float hi);
    static int Clamp(int v, int lo, int hi);
    static float Clamp01(float v);
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    static float InverseLerp(float a, float b, float v);
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float DeltaAngle(float current, float target);
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    // Zero counts as positive; the result is never 0.
    static float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }
    // Critically damped spring towards target; velocity is carried between calls.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Infinity);
    // Keep one velocity variable per followed value and pass it in again on each call, or the
    // motion loses its momentum.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Infinity);
};

} // namespace engine
