// The yardstick of the shaded pictures: Mesa's software OpenGL (llvmpipe through OSMesa) draws
// the faces of an object as flat-shaded, depth-tested, back-face-culled triangles at W x H, and
// the median time of one whole draw (clear, draw, finish) is printed.
//
//   osmesa_anchor OBJECT W H [--runs N] [--write FILE.ppm]
//
// OBJECT is a 3D data file (.dat) or "sphere:M", the stock sphere of M slices built as the
// benchmarks build it. The eye is where a freshly opened object is seen from (theta 20, phi 70,
// rho 6 x the half-diagonal of the grid box, looking at its centre), and the picture is framed
// as the hidden-face picture frames it: the projected extent of the vertices centred and scaled
// to 95 % of the window's shorter fit. FOVY (degrees), SHIFT_X and SHIFT_Y (normalised device
// units) in the environment replace that framing. LP_NUM_THREADS=0 keeps llvmpipe on one thread.
// --write saves the picture (top row first) to compare the framing with a picture of the program.
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Vec {
    double x = 0, y = 0, z = 0;
};

struct Object {
    std::vector<Vec> vertices;          // by vertex number (0 unused)
    std::vector<std::vector<int>> faces;  // vertex numbers, signs dropped
};

bool ReadDataFile(const std::string& name, Object& object) {
    std::ifstream in(name);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("Faces") != std::string::npos) break;
        std::istringstream words(line);
        int number;
        Vec v;
        if (!(words >> number >> v.x >> v.y >> v.z) || number < 1) continue;
        if (static_cast<std::size_t>(number) >= object.vertices.size())
            object.vertices.resize(static_cast<std::size_t>(number) + 1);
        object.vertices[static_cast<std::size_t>(number)] = v;
    }
    std::vector<int> face;
    std::string word;
    while (in >> word) {
        if (word[0] == 'G' || word[0] == 'g') break;  // the groups follow: no more faces
        const bool last = word.back() == '.' || word.back() == '#';
        if (last) word.pop_back();
        if (!word.empty()) face.push_back(std::abs(std::atoi(word.c_str())));
        if (last) {
            object.faces.push_back(face);
            face.clear();
        }
    }
    return !object.vertices.empty();
}

// The stock sphere of m slices: two poles, m - 1 rings of 2m vertices, triangles at the poles
// and quadrilaterals between the rings (vertex coordinates stored as single floats).
void BuildSphere(int m, Object& object) {
    const int N = 2 * m;
    const double psi = 2 * 3.14159265358979323846 / N;
    const auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    object.vertices = {Vec{}, Vec{0, 0, -1}, Vec{0, 0, 1}};
    for (int k = 1; k <= m - 1; ++k)
        for (int j = 0; j < N; ++j)
            object.vertices.push_back({f(std::sin(k * psi) * std::cos(j * psi)),
                                       f(std::sin(k * psi) * std::sin(j * psi)), f(std::cos(k * psi))});
    const auto R = [&](int k, int j) { return 3 + (k - 1) * N + j; };
    for (int j = 0; j < N; ++j) object.faces.push_back({2, R(1, j), R(1, (j + 1) % N)});
    for (int k = 1; k <= m - 2; ++k)
        for (int j = 0; j < N; ++j)
            object.faces.push_back({R(k, j), R(k + 1, j), R(k + 1, (j + 1) % N), R(k, (j + 1) % N)});
    for (int j = 0; j < N; ++j) object.faces.push_back({R(m - 1, j), 1, R(m - 1, (j + 1) % N)});
}

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OBJECT.dat|sphere:M W H [--runs N] [--write FILE.ppm]\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const int W = std::atoi(argv[2]), H = std::atoi(argv[3]);
    int runs = 15;
    std::string writeTo;
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--write") writeTo = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (W <= 0 || H <= 0) return 2;

    Object object;
    if (source.rfind("sphere:", 0) == 0) {
        BuildSphere(std::max(2, std::atoi(source.c_str() + 7)), object);
    } else if (!ReadDataFile(source, object)) {
        std::fprintf(stderr, "cannot read %s\n", source.c_str());
        return 1;
    }

    // The bounding box of the vertices in use (every face names only those).
    std::vector<char> used(object.vertices.size(), 0);
    for (const auto& face : object.faces)
        for (int v : face)
            if (v > 0 && static_cast<std::size_t>(v) < used.size()) used[static_cast<std::size_t>(v)] = 1;
    Vec lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
    for (std::size_t i = 1; i < object.vertices.size(); ++i) {
        if (!used[i]) continue;
        const Vec& p = object.vertices[i];
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The grid box of a newly opened object: the bounding box, stretched to hold the unit cube.
    lo = {std::min(lo.x, 0.0), std::min(lo.y, 0.0), std::min(lo.z, 0.0)};
    hi = {std::max(hi.x, 1.0), std::max(hi.y, 1.0), std::max(hi.z, 1.0)};
    const Vec O{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    const double R = std::sqrt((hi.x - lo.x) * (hi.x - lo.x) / 4 + (hi.y - lo.y) * (hi.y - lo.y) / 4 +
                               (hi.z - lo.z) * (hi.z - lo.z) / 4);
    // The program's viewing angles go through its own degree constant.
    const double degree = 0.0174532, theta = 20 * degree, phi = 70 * degree, rho = 6 * R;
    // Eye axes: x to the right, y up, z (depth) from the eye towards the object.
    const double st = std::sin(theta), ct = std::cos(theta), sp = std::sin(phi), cp = std::cos(phi);
    const Vec ex{-st, ct, 0}, ey{-cp * ct, -cp * st, sp}, ez{-sp * ct, -sp * st, -cp};
    const auto eye = [&](const Vec& p) {
        const Vec d{p.x - O.x, p.y - O.y, p.z - O.z};
        return Vec{ex.x * d.x + ex.y * d.y + ex.z * d.z, ey.x * d.x + ey.y * d.y + ey.z * d.z,
                   ez.x * d.x + ez.y * d.y + ez.z * d.z + rho};
    };

    // The framing: the projected extent centred, its longer side at 95 % of the window's fit.
    double Xmin = 1e30, Xmax = -1e30, Ymin = 1e30, Ymax = -1e30, zFar = 0;
    for (std::size_t i = 1; i < object.vertices.size(); ++i) {
        if (!used[i]) continue;
        const Vec e = eye(object.vertices[i]);
        Xmin = std::min(Xmin, e.x / e.z);
        Xmax = std::max(Xmax, e.x / e.z);
        Ymin = std::min(Ymin, e.y / e.z);
        Ymax = std::max(Ymax, e.y / e.z);
        zFar = std::max(zFar, e.z);
    }
    const double width = std::max(Xmax - Xmin, 1e-8), height = std::max(Ymax - Ymin, 1e-8);
    const double pixelsPerUnit = 0.95 * std::min(W / width, H / height);
    double halfHeight = H / (2 * pixelsPerUnit);  // tan(fovy / 2)
    double shiftX = -2 * pixelsPerUnit * (Xmax + Xmin) / 2 / W;
    double shiftY = -2 * pixelsPerUnit * (Ymax + Ymin) / 2 / H;
    if (const char* fovy = std::getenv("FOVY")) halfHeight = std::tan(std::atof(fovy) * M_PI / 360);
    if (const char* x = std::getenv("SHIFT_X")) shiftX = std::atof(x);
    if (const char* y = std::getenv("SHIFT_Y")) shiftY = std::atof(y);

    // Triangle fans in eye coordinates with one grey level per face from its normal.
    std::vector<float> positions, colours;
    for (const auto& face : object.faces) {
        if (face.size() < 3) continue;
        const Vec a = eye(object.vertices[face[0]]), b = eye(object.vertices[face[1]]),
                  c = eye(object.vertices[face[2]]);
        const Vec u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
        const Vec n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) + 1e-30;
        const float shade = static_cast<float>(0.5 + 0.5 * (n.x - n.y) / length);
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            for (int corner : {face[0], face[k], face[k + 1]}) {
                const Vec e = eye(object.vertices[static_cast<std::size_t>(corner)]);
                // OpenGL's eye looks down its -z axis.
                positions.insert(positions.end(), {static_cast<float>(e.x), static_cast<float>(e.y),
                                                   static_cast<float>(-e.z)});
                colours.insert(colours.end(), {shade, shade, 0.0f});
            }
        }
    }
    const auto vertexCount = static_cast<GLsizei>(positions.size() / 3);

    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(W) * H * 4);
    if (context == nullptr || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, W, H)) {
        std::fprintf(stderr, "no OSMesa context\n");
        return 1;
    }
    glViewport(0, 0, W, H);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslated(shiftX, shiftY, 0);
    const double zNear = std::max(1e-3 * rho, rho - 2 * R), zFarPlane = zFar * 1.01 + 1e-6;
    const double top = halfHeight * zNear, right = top * W / H;
    glFrustum(-right, right, -top, top, zNear, zFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glColorPointer(3, GL_FLOAT, 0, colours.data());

    std::vector<double> times;
    for (int r = 0; r <= runs; ++r) {
        const double start = Seconds();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        glFinish();
        if (r > 0) times.push_back(Seconds() - start);  // the first run warms up
    }
    std::sort(times.begin(), times.end());
    std::printf("osmesa %s %dx%d triangles %d median_ms %.3f renderer %s\n", source.c_str(), W, H,
                vertexCount / 3, times[times.size() / 2] * 1e3,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    if (!writeTo.empty()) {
        std::FILE* out = std::fopen(writeTo.c_str(), "wb");
        if (out == nullptr) {
            std::perror(writeTo.c_str());
            return 1;
        }
        std::fprintf(out, "P6\n%d %d\n255\n", W, H);
        for (int y = H - 1; y >= 0; --y)
            for (int x = 0; x < W; ++x) std::fwrite(&pixels[(static_cast<std::size_t>(y) * W + x) * 4], 1, 3, out);
        std::fclose(out);
    }
    OSMesaDestroyContext(context);
    return 0;
}
