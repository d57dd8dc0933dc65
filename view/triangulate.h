// Polygon triangulation by orientation only.
//
// `Triangulate` splits one polygon of vertex numbers into triangles without ever looking at
// coordinates: the caller's orientation callback says for three vertex numbers whether they turn
// the polygon's way (+1, a convex corner at the middle one), the other way (-1) or lie on a line
// within the caller's tolerance (0). The screen pictures pass a test on logical screen
// coordinates; the DXF export one normalised to the face's own turning sense.
//
// A face with holes arrives as one polygon walking the outer boundary, a bridge, the hole in the
// opposite direction and the same bridge back, so bridge vertices occur twice; such repeated
// numbers never keep an ear from being cut.
//
// Whether a corner lies inside a candidate ear is asked of every remaining corner, which makes a
// face of many corners cost the square of their number. A caller that can say where the vertices
// lie passes a point callback as well: the corners that may lie inside an ear are then found
// through a grid over the polygon, and only they are asked. The triangles are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// A non-owning reference to any callable int(int16_t, int16_t, int16_t): a plain function such
// as ScreenTurn, or a lambda with captures. Cheap to pass and to call, so the convex case (the
// common one) costs no allocation.
class OrientCallback {
public:
    using Function = int (*)(std::int16_t, std::int16_t, std::int16_t);

    OrientCallback(Function function) : function_(function) {}  // NOLINT: implicit on purpose

    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, OrientCallback> &&
                                       !std::is_convertible_v<F, Function>>>
    OrientCallback(F&& f)  // NOLINT: implicit on purpose, so lambdas can be passed directly
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* object, std::int16_t u, std::int16_t v, std::int16_t w) {
              return static_cast<int>((*static_cast<std::remove_reference_t<F>*>(object))(u, v, w));
          }) {}

    int operator()(std::int16_t u, std::int16_t v, std::int16_t w) const {
        return function_ != nullptr ? function_(u, v, w) : call_(object_, u, v, w);
    }

private:
    Function function_ = nullptr;
    void* object_ = nullptr;
    int (*call_)(void*, std::int16_t, std::int16_t, std::int16_t) = nullptr;
};

// Integer plane coordinates of a vertex, for the ear search.
struct PolygonPoint {
    std::int32_t x = 0, y = 0;
};

// A non-owning reference to any callable PolygonPoint(int16_t), or none (the default).
class PointCallback {
public:
    using Function = PolygonPoint (*)(std::int16_t);

    PointCallback() = default;
    PointCallback(Function function) : function_(function) {}  // NOLINT: implicit on purpose

    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, PointCallback> &&
                                       !std::is_convertible_v<F, Function>>>
    PointCallback(F&& f)  // NOLINT: implicit on purpose, like OrientCallback
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* object, std::int16_t v) {
              return static_cast<PolygonPoint>((*static_cast<std::remove_reference_t<F>*>(object))(v));
          }) {}

    explicit operator bool() const { return function_ != nullptr || call_ != nullptr; }
    PolygonPoint operator()(std::int16_t v) const {
        return function_ != nullptr ? function_(v) : call_(object_, v);
    }

private:
    Function function_ = nullptr;
    void* object_ = nullptr;
    PolygonPoint (*call_)(void*, std::int16_t) = nullptr;
};

// Results besides a triangle count.
constexpr std::int16_t TriangulateTooFewVertices = -1;  // fewer than three vertices remain
constexpr std::int16_t TriangulateNoMemory = -2;        // the work arrays could not be obtained

// Triangulates polygon[0..n-1] (cyclic) into output, which must have room for n - 2 triangles
// of three vertex numbers each. Collinear corners are removed from `polygon` in place. Returns
// the number of triangles written (at most n - 2, fewer when ear clipping could not finish),
// or one of the two negative results above (the output is then untouched).
//
// `points`, when given, says where each vertex lies. It is used for polygons whose points span
// at most 32767 units on each axis, and there orient(u, v, w) > 0 must imply that the exact cross
// product (v - u) x (w - u) of their points is positive (as a test with a dead band around 0 on
// the same coordinates gives). The result is the one without it; only fewer questions are asked.
std::int16_t Triangulate(std::int16_t* polygon, std::int16_t n, std::int16_t* output,
                         OrientCallback orient, PointCallback points = {});
