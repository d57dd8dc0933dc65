// Three-component vectors of 64-bit floats for the geometry of the modelling operations.
// Coordinates are stored as 32-bit floats; they are widened into a Vector3 for computing and
// rounded again only when stored.
#pragma once

#include <cmath>

struct Vector3 {
    double x = 0, y = 0, z = 0;
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(double s, const Vector3& a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vector3& a) { return std::sqrt(Dot(a, a)); }

// Rounds a computed coordinate for storing. A result beyond the float range (a huge stretch
// factor) is stored as the largest float of its sign instead of overflowing the conversion.
inline float ToStoredFloat(long double v) {
    constexpr long double largest = 3.40282346638528859811704183484516925440e+38L;
    if (v > largest) return static_cast<float>(largest);
    if (v < -largest) return static_cast<float>(-largest);
    if (v != v) return 0.0f;
    return static_cast<float>(v);
}
