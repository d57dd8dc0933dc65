// curve: turns a list of control points into a smooth space curve, the uniform cubic B-spline
// over them, and writes it as a 3D data file of line segments (two-vertex faces). Each span
// between two successive inner control points is divided into N intervals.
//
// The input file holds points as "number x y z", separated by any white space; the number is
// skipped, so the vertex lines of a 3D data file serve as well. Reading stops at the first item
// that is not a number, such as the "Faces:" keyword. A last point cut short (the input ends or
// a non-number follows after its x) still counts, its missing coordinates taken as 0.
//
// The dialogue reads whitespace-separated words from standard input; a word that should be a
// number and is not, the end of the input, N below 1, or more curve points than the data file
// allows end the program with a message on standard error and status 1.

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr long kMaxVertices = 32766;

[[noreturn]] void Fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// Reads the next word of a stream; false at the end of it. Any length, no fixed buffer.
bool ReadWord(std::FILE* in, std::string& word) {
    word.clear();
    int c = std::getc(in);
    while (c != EOF && std::isspace(c)) c = std::getc(in);
    if (c == EOF) return false;
    while (c != EOF && !std::isspace(c)) {
        word.push_back(static_cast<char>(c));
        c = std::getc(in);
    }
    return true;
}

std::string AskWord() {
    std::fflush(stdout);
    std::string word;
    if (!ReadWord(stdin, word)) Fail("Unexpected end of input");
    return word;
}

bool ParseInteger(const std::string& word) {
    const char* begin = word.c_str();
    char* end = nullptr;
    std::strtol(begin, &end, 10);  // only its form matters: the number is skipped
    return end != begin && *end == '\0';
}

// A coordinate must be a finite 32-bit real; "nan", "inf" and overflowing values are not.
bool ParseReal(const std::string& word, float& value) {
    const char* begin = word.c_str();
    char* end = nullptr;
    const double parsed = std::strtod(begin, &end);
    value = static_cast<float>(parsed);
    return end != begin && *end == '\0' && std::isfinite(value);
}

struct Point {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

std::vector<Point> ReadPoints(std::FILE* in) {
    std::vector<Point> points;
    std::string word;
    for (;;) {
        if (!ReadWord(in, word) || !ParseInteger(word)) break;
        Point p;
        if (!ReadWord(in, word) || !ParseReal(word, p.x)) break;
        const bool complete = ReadWord(in, word) && ParseReal(word, p.y) &&
                              ReadWord(in, word) && ParseReal(word, p.z);
        points.push_back(p);
        if (!complete) break;
    }
    return points;
}

float SplineCoordinate(float p0, float p1, float p2, float p3, float t) {
    const float a3 = static_cast<float>((3.0 * (double(p1) - p2) - p0 + p3) / 6.0);
    const float a2 = static_cast<float>((double(p0) - 2.0 * p1 + p2) / 2.0);
    const float a1 = static_cast<float>((double(p2) - p0) / 2.0);
    const float a0 = static_cast<float>((double(p0) + 4.0 * p1 + p2) / 6.0);
    return static_cast<float>(((double(a3) * t + a2) * t + a1) * t + a0);
}

int Run() {
    std::printf("Input file:  ");
    const std::string inputName = AskWord();
    std::printf("Output file: ");
    const std::string outputName = AskWord();
    std::printf("Enter N, the number of intervals between\n");
    std::printf("two successive given points: ");
    const std::string nWord = AskWord();
    const char* begin = nWord.c_str();
    char* end = nullptr;
    errno = 0;
    const long nRead = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0') Fail("Not a whole number: " + nWord);
    if (nRead < 1 || nRead >= kMaxVertices || errno == ERANGE) {
        Fail("N must be between 1 and " + std::to_string(kMaxVertices - 1));
    }
    const int16_t N = static_cast<int16_t>(nRead);

    std::FILE* in = std::fopen(inputName.c_str(), "rb");
    if (in == nullptr) {
        std::printf("File not available");
        std::fflush(stdout);
        return 1;
    }
    std::vector<Point> points;
    try {
        points = ReadPoints(in);
    } catch (const std::bad_alloc&) {
        std::fclose(in);
        std::printf("Not enough memory");
        std::fflush(stdout);
        return 1;
    }
    std::fclose(in);

    const long long c = static_cast<long long>(points.size());
    const long long spans = c >= 4 ? c - 3 : 0;
    const long long curvePoints = spans > 0 ? spans * N + 1 : 0;
    if (curvePoints > kMaxVertices) {
        Fail("Too many curve points (" + std::to_string(curvePoints) +
             "): at most 32766 are possible; choose a smaller N or fewer points");
    }

    // The whole curve is computed before the output file is touched. Control points near the
    // limit of 32-bit reals can make a coefficient overflow; such a curve is refused rather than
    // written with "inf" or "nan" coordinates that no reader accepts.
    std::vector<Point> curve;
    curve.reserve(static_cast<std::size_t>(curvePoints));
    for (long long i = 2; i <= c - 2; ++i) {
        // Control points are numbered from 1.
        const Point& p0 = points[i - 2];
        const Point& p1 = points[i - 1];
        const Point& p2 = points[i];
        const Point& p3 = points[i + 1];
        // Each span starts where the previous one ended; that point is written once.
        for (int j = i == 2 ? 0 : 1; j <= N; ++j) {
            const float t = static_cast<float>(double(j) / N);
            Point q;
            q.x = SplineCoordinate(p0.x, p1.x, p2.x, p3.x, t);
            q.y = SplineCoordinate(p0.y, p1.y, p2.y, p3.y, t);
            q.z = SplineCoordinate(p0.z, p1.z, p2.z, p3.z, t);
            if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
                Fail("The control points are too large: the curve leaves the range of coordinates");
            }
            curve.push_back(q);
        }
    }

    std::FILE* f = std::fopen(outputName.c_str(), "wb");
    if (f == nullptr) Fail("Cannot open file " + outputName);

    // Line ends are CR LF, as the data file format has them.
    for (std::size_t k = 0; k < curve.size(); ++k) {
        std::fprintf(f, "%zu %f %f %f\r\n", k + 1, double(curve[k].x), double(curve[k].y),
                     double(curve[k].z));
    }
    std::fprintf(f, "Faces:\r\n");
    for (long long k = 1; k < curvePoints; ++k) std::fprintf(f, "%lld %lld.\r\n", k, k + 1);

    const bool writeFailed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || writeFailed) Fail("Error writing file " + outputName);
    return 0;
}

}  // namespace

int main() { return Run(); }
