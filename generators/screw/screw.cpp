// screw: writes a threaded bar with a square or rectangular right-handed thread, its axis along
// z, as one closed solid in a 3D data file. The thread is built from four helices (crest and
// root, and the same turned by half a revolution) that advance by n steps per half revolution.
//
// The dialogue reads whitespace-separated words from standard input. A word that should be a
// number and is not, the end of the input, or values that give no valid solid or more vertices
// than the data file allows end the program with a message on standard error and status 1,
// before the output file is touched.

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr long kMinN = 2;  // below 2 the end faces name vertices that do not exist
// What a data file can hold.
constexpr long kMaxVertices = 32766;
constexpr long kMaxFaces = 32767;

[[noreturn]] void Fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

std::string ReadWord() {
    std::fflush(stdout);
    int c = std::getchar();
    while (c != EOF && std::isspace(c)) c = std::getchar();
    if (c == EOF) Fail("Unexpected end of input");
    std::string word;
    while (c != EOF && !std::isspace(c)) {
        word.push_back(static_cast<char>(c));
        c = std::getchar();
    }
    return word;
}

// Coordinates are stored as 32-bit reals, so a value must be finite in that width too.
double ReadReal() {
    const std::string word = ReadWord();
    const char* begin = word.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || *end != '\0') Fail("Not a number: " + word);
    if (!std::isfinite(static_cast<float>(value))) Fail("Number out of range: " + word);
    return value;
}

long ReadInteger() {
    const std::string word = ReadWord();
    const char* begin = word.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0') Fail("Not a whole number: " + word);
    if (errno == ERANGE) return value < 0 ? kMinN - 1 : INT16_MAX + 1L;
    return value;
}

struct Point {
    float x, y, z;
};

// Line ends are CR LF, as the data file format has them.
void WriteTriangle(std::FILE* f, int a, int b, int c) {
    std::fprintf(f, " %d %d %d.\r\n", a, b, c);
}
void WriteQuad(std::FILE* f, int a, int b, int c, int d) {
    std::fprintf(f, " %d %d %d %d.\r\n", a, b, c, d);
}

int Run() {
    const double pi = 4.0 * std::atan(1.0);

    std::printf("Major diameter: ");
    const double major = ReadReal();
    std::printf("Minor diameter: ");
    const double minor = ReadReal();
    if (!(minor > 0.0 && minor < major)) {
        Fail("The minor diameter must be greater than 0 and less than the major diameter");
    }

    double pitch = major - minor;
    std::printf("If the thread really is to be square, we have:\n");
    std::printf("\n   pitch = major - minor = %5.3f\n\n", pitch);
    std::printf("Then in one revolution, 'pitch' is the distance the\n");
    std::printf("screw moves forward, so the imaginary 'square'\n");
    std::printf("has sides of length\n");
    std::printf("\n   h = pitch/2 = %5.3f\n\n", pitch / 2);
    std::printf("Do you want a different pitch, so that the thread\n");
    std::printf("will not be really square (but rectangular)? (Y/N): ");
    const std::string answer = ReadWord();
    if (std::toupper(static_cast<unsigned char>(answer[0])) == 'Y') {
        std::printf("Pitch: ");
        pitch = ReadReal();
        if (!(pitch > 0.0)) Fail("The pitch must be greater than 0");
    }

    const double h = pitch / 2;
    std::printf("Desired length of the screw thread ");
    std::printf("(not less than %5.3f): ", h);
    double length = ReadReal();
    if (length < h) length = h;

    std::printf("Number of steps taken in a half revolution: ");
    const long nRead = ReadInteger();
    if (nRead < kMinN || nRead > INT16_MAX) Fail("n must be at least 2 (and at most 32767)");
    const int16_t n = static_cast<int16_t>(nRead);

    const double s = pitch / (2 * n);
    // Rounded to the nearest whole number of steps, half a step rounding up. The vertex count is
    // checked in wide arithmetic before anything is narrowed to 16 bits.
    const double steps = std::floor(length / s + 0.5);
    const double vertexCount = 4.0 * (steps + 1) + 4.0 * (n - 1);
    const double faceCount = 2.0 * n + 6.0 * (steps + 1) - 4;
    if (!(vertexCount <= kMaxVertices && faceCount <= kMaxFaces)) {
        Fail("Too many vertices or faces: a data file holds at most 32766 vertices and 32767 "
             "faces; choose a greater pitch, a smaller length or a smaller n");
    }
    const int16_t N = static_cast<int16_t>(steps);
    const int16_t M = static_cast<int16_t>(N + 1);
    const double realLength = N * s;
    if (!std::isfinite(static_cast<float>(realLength))) Fail("The length is too large");
    std::printf("The real length will be: %5.3f\n", realLength);

    std::printf("Name of output file: ");
    const std::string name = ReadWord();
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) Fail("Cannot open file " + name);

    const double dTheta = pi / n;
    const double R1 = major / 2;
    const double R2 = minor / 2;
    const int V = 4 * M + 4 * (n - 1);

    std::vector<Point> p;
    try {
        p.assign(V + 1, Point{});
    } catch (const std::bad_alloc&) {
        std::printf("Not enough memory");
        std::fflush(stdout);
        std::fclose(f);
        return 1;
    }

    const auto H1 = [&](int k) { return k; };
    const auto H2 = [&](int k) { return M + k; };
    const auto H3 = [&](int k) { return 2 * M + k; };
    const auto H4 = [&](int k) { return 3 * M + k; };
    const auto P = [&](int k) { return 4 * M + k; };
    const auto Q = [&](int k) { return 4 * M + n - 1 + k; };
    const auto T = [&](int k) { return 4 * M + 2 * n - 2 + k; };
    const auto U = [&](int k) { return 4 * M + 3 * n - 3 + k; };
    const auto inner = [&](float outer) { return static_cast<float>(outer * R2 / R1); };

    for (int k = 1; k <= M; ++k) {
        const double theta = (k - 1) * dTheta;
        p[H1(k)] = {static_cast<float>(R1 * std::cos(theta)),
                    static_cast<float>(R1 * std::sin(theta)), static_cast<float>((k - 1) * s)};
    }
    for (int k = 1; k <= M; ++k) {
        const Point& o = p[H1(k)];
        p[H2(k)] = {inner(o.x), inner(o.y), o.z};
    }
    for (int k = 1; k <= M; ++k) {
        const Point& o = p[H1(k)];
        p[H3(k)] = {-o.x, -o.y, o.z};
    }
    for (int k = 1; k <= M; ++k) {
        const Point& o = p[H3(k)];
        p[H4(k)] = {inner(o.x), inner(o.y), o.z};
    }
    for (int k = 1; k <= n - 1; ++k) {
        const double theta = k * dTheta;
        p[P(k)] = {static_cast<float>(R1 * std::cos(theta)), static_cast<float>(R1 * std::sin(theta)),
                   0.0f};
    }
    for (int k = 1; k <= n - 1; ++k) {
        const Point& o = p[P(k)];
        p[Q(k)] = {-inner(o.x), -inner(o.y), 0.0f};
    }
    double theta0 = N * dTheta;
    while (theta0 > 2 * pi) theta0 -= 2 * pi;
    const float top = static_cast<float>(realLength);
    for (int k = 1; k <= n - 1; ++k) {
        const double theta = theta0 + k * dTheta;
        p[T(k)] = {static_cast<float>(R1 * std::cos(theta)), static_cast<float>(R1 * std::sin(theta)),
                   top};
    }
    for (int k = 1; k <= n - 1; ++k) {
        const Point& o = p[T(k)];
        p[U(k)] = {-inner(o.x), -inner(o.y), top};
    }

    for (int k = 1; k <= V; ++k) {
        std::fprintf(f, "%4d %f %f %f\r\n", k, double(p[k].x), double(p[k].y), double(p[k].z));
    }
    std::fprintf(f, "Faces:\r\n");

    // Bottom end (z = 0): half ring of the thread and the full root disc in one face.
    std::fprintf(f, " %d", H3(1));
    for (int k = n - 1; k >= 1; --k) std::fprintf(f, " %d", P(k));
    std::fprintf(f, " %d %d", H1(1), H2(1));
    for (int k = n - 1; k >= 1; --k) std::fprintf(f, " %d", Q(k));
    std::fprintf(f, " %d.\r\n", H4(1));
    // Top end (z = real length).
    std::fprintf(f, " %d", H1(M));
    for (int k = 1; k <= n - 1; ++k) std::fprintf(f, " %d", T(k));
    std::fprintf(f, " %d %d", H3(M), H4(M));
    for (int k = 1; k <= n - 1; ++k) std::fprintf(f, " %d", U(k));
    std::fprintf(f, " %d.\r\n", H2(M));

    // Crest and root between the ends and the first or last half turn.
    WriteTriangle(f, H1(1), P(1), H1(2));
    for (int k = 2; k <= n - 1; ++k) WriteQuad(f, P(k - 1), P(k), H1(k + 1), H1(k));
    WriteQuad(f, P(n - 1), H3(1), H1(n + 1), H1(n));
    WriteTriangle(f, Q(1), H4(2), H4(1));
    for (int k = 2; k <= n - 1; ++k) WriteQuad(f, Q(k), H4(k + 1), H4(k), Q(k - 1));
    WriteQuad(f, H2(1), H4(n + 1), H4(n), Q(n - 1));
    WriteTriangle(f, H3(M), T(n - 1), H3(M - 1));
    for (int k = 2; k <= n - 1; ++k) WriteQuad(f, T(n - k + 1), T(n - k), H3(M - k), H3(M - k + 1));
    WriteQuad(f, T(1), H1(M), H3(M - n), H3(M - n + 1));
    WriteTriangle(f, U(n - 1), H2(M - 1), H2(M));
    for (int k = 2; k <= n - 1; ++k) WriteQuad(f, U(n - k + 1), U(n - k), H2(M - k), H2(M - k + 1));
    WriteQuad(f, U(1), H4(M), H2(M - n), H2(M - n + 1));

    // Crest and root along the thread.
    for (int k = 1; k <= M - n - 1; ++k) WriteQuad(f, H3(k), H3(k + 1), H1(n + k + 1), H1(n + k));
    for (int k = 1; k <= M - n - 1; ++k) WriteQuad(f, H2(k), H2(k + 1), H4(n + k + 1), H4(n + k));

    // The flanks are twisted, so each strip is split into two triangles along a diagonal.
    for (int k = 1; k <= M - 1; ++k) {
        WriteTriangle(f, H1(k), H2(k + 1), H2(k));
        WriteTriangle(f, H2(k + 1), H1(k), H1(k + 1));
    }
    for (int k = 1; k <= M - 1; ++k) {
        WriteTriangle(f, H3(M - k + 1), H4(M - k), H4(M - k + 1));
        WriteTriangle(f, H4(M - k), H3(M - k + 1), H3(M - k));
    }

    const bool writeFailed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || writeFailed) Fail("Error writing file " + name);
    return 0;
}

}  // namespace

int main() { return Run(); }
