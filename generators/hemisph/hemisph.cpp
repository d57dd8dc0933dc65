// hemisph: writes the lower half of the unit sphere as a thin shell, open at the top, to
// "semisph.dat" in the current directory. 4n meridians and n circles of latitude divide it; every
// face is written in both orientations so that the shell shows from inside and outside.
//
// n is read from standard input. A word that is not a whole number, the end of the input, or an
// n outside 1 .. 63 ends the program with a message on standard error and status 1 before the
// file is touched, so that a previous "semisph.dat" survives a mistyped answer.

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The 8n*n faces must stay within the data file's limit of 32767 faces (which also keeps the
// pole, vertex 4n*n + 1, within its limit of 32766 vertices).
constexpr long kMinN = 1;
constexpr long kMaxN = 63;
constexpr const char* kFileName = "semisph.dat";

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

long ReadInteger() {
    const std::string word = ReadWord();
    const char* begin = word.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0') Fail("Not a whole number: " + word);
    if (errno == ERANGE) return value < 0 ? kMinN - 1 : kMaxN + 1;
    return value;
}

int Run() {
    std::printf("There will be 4n points on each horizontal circle.\n");
    std::printf("n = ");
    const long nRead = ReadInteger();
    if (nRead < kMinN || nRead > kMaxN) {
        Fail("n must be between " + std::to_string(kMinN) + " and " + std::to_string(kMaxN) +
             " (at most 32767 faces)");
    }
    const int n = static_cast<int>(nRead);

    std::FILE* f = std::fopen(kFileName, "wb");
    if (f == nullptr) Fail(std::string("Cannot open file ") + kFileName);

    const int s = 4 * n * n + 1;
    const double pi = 4.0 * std::atan(1.0);
    const double delta = pi / (2 * n);

    // Line ends are CR LF, as the data file format has them.
    std::fprintf(f, "%d 0 0 -1\r\n", s);
    for (int i = 0; i < 4 * n; ++i) {
        const double cosTheta = std::cos(i * delta);
        const double sinTheta = std::sin(i * delta);
        for (int j = 1; j <= n; ++j) {
            const double cosPhi = std::cos(j * delta);
            const double sinPhi = std::sin(j * delta);
            std::fprintf(f, "%d %g %g %g\r\n", i * n + j, sinPhi * cosTheta, sinPhi * sinTheta,
                         -cosPhi);
        }
    }

    std::fprintf(f, "Faces:\r\n");
    for (int i = 0; i < 4 * n; ++i) {
        const int a = i * n + 1;
        const int b = i < 4 * n - 1 ? a + n : 1;  // the last meridian closes onto meridian 0
        std::fprintf(f, "%d %d %d.\r\n", s, a, b);
        std::fprintf(f, "%d %d %d.\r\n", s, b, a);
        for (int j = 1; j <= n - 1; ++j) {
            std::fprintf(f, "%d %d %d %d.\r\n", a + j - 1, b + j - 1, b + j, a + j);
            std::fprintf(f, "%d %d %d %d.\r\n", a + j, b + j, b + j - 1, a + j - 1);
        }
    }

    const bool writeFailed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || writeFailed) Fail(std::string("Error writing file ") + kFileName);
    return 0;
}

}  // namespace

int main() { return Run(); }
