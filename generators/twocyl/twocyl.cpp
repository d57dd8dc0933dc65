// twocyl: writes a T-piece, a main cylinder with a branch cylinder standing on its side at
// right angles, as one closed solid in a 3D data file. The branch is cut exactly along the curve
// where it meets the main cylinder; its cross-section is a regular polygon of 2n sides.
//
// The dialogue reads whitespace-separated words from standard input. A word that should be a
// number and is not, or the end of the input, ends the program with a message on standard error
// and status 1, so that a piped run can never hang on a prompt.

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

// 10n vertices must fit the data file's vertex numbers 1 .. 32766.
constexpr long kMinN = 2;  // n = 1 would make the branch a two-sided, flat "polygon"
constexpr long kMaxN = 3276;

[[noreturn]] void Fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// Reads the next word of standard input; any length, no fixed buffer.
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

float ReadReal() {
    const std::string word = ReadWord();
    const char* begin = word.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || *end != '\0') Fail("Not a number: " + word);
    // Coordinates are 32-bit reals; "inf", "nan" and values beyond that width are no use.
    const float narrowed = static_cast<float>(value);
    if (!std::isfinite(narrowed)) Fail("Number out of range: " + word);
    return narrowed;
}

long ReadInteger() {
    const std::string word = ReadWord();
    const char* begin = word.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0') Fail("Not a whole number: " + word);
    if (errno == ERANGE) return value < 0 ? kMinN - 1 : kMaxN + 1;  // out of range either way
    return value;
}

struct Dimensions {
    float d, D, l, L;
};

Dimensions AskDimensions() {
    for (;;) {
        std::printf("\n(d <= D,  d < L)\n\n");
        std::printf("Enter d, D, l, L in that order: \n");
        Dimensions v{};
        v.d = ReadReal();
        v.D = ReadReal();
        v.l = ReadReal();
        v.L = ReadReal();
        // Beyond the two stated conditions, a zero or negative diameter or branch length would
        // give a flat or inside-out solid, and the branch end must stay a finite coordinate.
        const bool positive = v.d > 0.0f && v.l > 0.0f;
        const bool finiteEnd = std::isfinite(static_cast<float>(double(v.l) + v.D / 2.0f));
        if (v.d <= v.D && v.d < v.L && positive && finiteEnd) return v;
    }
}

// The file is written with CR LF line ends, as the data file format has them.
void WriteQuad(std::FILE* f, int a, int b, int c, int d) {
    std::fprintf(f, " %d %d %d %d.\r\n", a, b, c, d);
}

int Run() {
    const float pi = static_cast<float>(4.0 * std::atan(1.0));

    std::printf("\n------------------------  length L, diameter D\n");
    std::printf("           |\n");
    std::printf("           |\n");
    std::printf("           | length l, diameter d\n");
    std::printf("           |\n");
    std::printf("           |\n\n");

    const Dimensions dims = AskDimensions();

    std::printf("\nThe circular boundary face with diameter d will be\n");
    std::printf("approximated by a regular polygon of 2n sides.\n\n");
    std::printf("Enter n: ");
    const long nRead = ReadInteger();
    if (nRead < kMinN || nRead > kMaxN) {
        Fail("n must be between " + std::to_string(kMinN) + " and " + std::to_string(kMaxN) +
             " (at most 32766 vertices)");
    }
    const int16_t n = static_cast<int16_t>(nRead);

    std::printf("Name of output file: ");
    const std::string name = ReadWord();

    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) {
        std::printf("File problem");
        std::fflush(stdout);
        return 1;
    }

    const float R = dims.D / 2.0f;
    const float r = dims.d / 2.0f;
    const float xEnd = static_cast<float>(double(dims.l) + R);
    const float h = dims.L / 2.0f;
    const float delta = static_cast<float>(double(pi) / n);

    const int count = 10 * n;
    std::vector<float> x, y, z;
    try {
        x.assign(count + 1, 0.0f);
        y.assign(count + 1, 0.0f);
        z.assign(count + 1, 0.0f);
    } catch (const std::bad_alloc&) {
        std::printf("Not enough memory");
        std::fflush(stdout);
        std::fclose(f);
        return 1;
    }

    int v = 0;
    for (int k = 1; k <= 2 * n; ++k) {  // S: the branch's end circle
        const double alpha = (k - 1) * double(delta);
        ++v;
        x[v] = xEnd;
        y[v] = static_cast<float>(r * std::sin(alpha));
        z[v] = static_cast<float>(r * std::cos(alpha));
    }
    for (int k = 1; k <= 2 * n; ++k) {  // J: where the branch meets the main cylinder
        ++v;
        y[v] = y[k];
        z[v] = z[k];
        x[v] = static_cast<float>(std::sqrt(double(R) * R - double(z[v]) * z[v]));
    }
    for (int k = 1; k <= n; ++k) {  // A+: top rim above the curve's upper half
        ++v;
        x[v] = x[2 * n + k];
        z[v] = z[2 * n + k];
        y[v] = h;
    }
    for (int k = 1; k <= n; ++k) {  // A-: bottom rim
        ++v;
        x[v] = x[4 * n + k];
        z[v] = z[4 * n + k];
        y[v] = -h;
    }
    const float phi0 = static_cast<float>(std::atan2(double(z[4 * n + 1]), double(x[4 * n + 1])));
    const float step = static_cast<float>((double(pi) - phi0) / n);
    for (int k = 1; k <= 2 * n; ++k) {  // B+: top rim around the back
        const float beta = static_cast<float>(phi0 + (k - 1) * double(step));
        ++v;
        x[v] = static_cast<float>(R * std::cos(double(beta)));
        y[v] = h;
        z[v] = static_cast<float>(-R * std::sin(double(beta)));
    }
    for (int k = 1; k <= 2 * n; ++k) {  // B-: bottom rim around the back
        ++v;
        x[v] = x[6 * n + k];
        z[v] = z[6 * n + k];
        y[v] = -h;
    }

    for (int k = 1; k <= count; ++k) {
        std::fprintf(f, "%d %f %f %f\r\n", k, double(x[k]), double(y[k]), double(z[k]));
    }
    std::fprintf(f, "\r\nFaces:\r\n");

    const int n2 = 2 * n, n3 = 3 * n, n4 = 4 * n, n5 = 5 * n, n6 = 6 * n, n8 = 8 * n,
              n9 = 9 * n, n10 = 10 * n;
    for (int i = 1; i <= n2 - 1; ++i) WriteQuad(f, i, i + 1, n2 + i + 1, n2 + i);
    WriteQuad(f, n2, 1, n2 + 1, n4);
    for (int i = n2 + 1; i <= n3 - 1; ++i) WriteQuad(f, i, i + 1, n2 + i + 1, n2 + i);
    WriteQuad(f, n3, n3 + 1, n6 + 1, n5);
    WriteQuad(f, n3 + 2, n6, n8 + 1, n3 + 1);
    for (int i = n3 + 3; i <= n4; ++i) WriteQuad(f, i, n9 + 2 - i, n9 + 3 - i, i - 1);
    WriteQuad(f, n2 + 1, n5 + 1, n5 + 2, n4);
    // The two five-vertex strips carry the curve vertex that lies on their edge, so that every
    // edge is shared by exactly two faces.
    std::fprintf(f, " %d", n6 + 2);
    WriteQuad(f, n6 + 1, n3 + 1, n8 + 1, n8 + 2);
    for (int i = n6 + 3; i <= n8; ++i) WriteQuad(f, i, i - 1, n2 + i - 1, n2 + i);
    std::fprintf(f, " %d", n4 + 1);
    WriteQuad(f, n8, n10, n5 + 1, n2 + 1);

    for (int i = n2; i >= 1; --i) std::fprintf(f, " %d", i);  // branch end
    std::fprintf(f, ".\r\n");
    for (int i = n4 + 1; i <= n5; ++i) std::fprintf(f, " %d", i);  // top of the main cylinder
    for (int i = n6 + 1; i <= n8; ++i) std::fprintf(f, " %d", i);
    std::fprintf(f, ".\r\n");
    for (int i = n6; i >= n5 + 1; --i) std::fprintf(f, " %d", i);  // bottom
    for (int i = n10; i >= n8 + 1; --i) std::fprintf(f, " %d", i);
    std::fprintf(f, ".\r\n");

    // A full disk must not pass for success.
    const bool writeFailed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || writeFailed) Fail("Error writing file " + name);
    return 0;
}

}  // namespace

int main() { return Run(); }
