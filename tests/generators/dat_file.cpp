/*
 * Implements the strict reader of generator data files and three checks on the solid it describes.
 * ParseDat fills a DatFile in two passes: it first splits the text into CR LF lines, then reads
 * vertex lines up to "Faces:" and face lines after it. ClosedSolidProblem, SignedVolume and
 * MaxPlaneDeviation only read that DatFile. The latter two use vertices.at, which throws for a
 * face vertex never defined; ClosedSolidProblem reports that case instead.
 */
#include "tests/generators/dat_file.h"

#include <cmath>
#include <set>
#include <sstream>
#include <utility>

namespace generators_test {

std::string ParseDat(const std::string& text, DatFile& dat) {
    // Cleared first, so nothing of an earlier file remains in dat.
    dat = DatFile{};
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) return "the last line has no line end";
        // lf == start catches a bare LF at the start of a line, where lf - 1 would look back into
        // the previous line.
        if (lf == start || text[lf - 1] != '\r') {
            return "line " + std::to_string(dat.lines.size() + 1) + " does not end in CR LF";
        }
        // The stored line drops both CR and LF.
        dat.lines.push_back(text.substr(start, lf - 1 - start));
        start = lf + 1;
    }
    std::size_t i = 0;
    for (; i < dat.lines.size() && dat.lines[i] != "Faces:"; ++i) {
        const std::string& line = dat.lines[i];
        // Blank lines among the vertices are tolerated.
        if (line.empty()) continue;
        std::istringstream in(line);
        int number = 0;
        Vec3 v;
        std::string rest;
        // A successful read into rest means something follows the three coordinates, as in "1 0 0
        // 0 9".
        if (!(in >> number >> v.x >> v.y >> v.z) || (in >> rest)) {
            return "bad vertex line: \"" + line + "\"";
        }
        // Duplicate numbers are not refused: vertexNumbers keeps both, while vertices keeps the
        // later coordinates.
        if (number < 1 || number > 32766) return "vertex number out of range: " + line;
        dat.vertexNumbers.push_back(number);
        dat.vertices[number] = v;
    }
    // A file without the keyword is refused even if every vertex line is well formed.
    if (i == dat.lines.size()) return "no \"Faces:\" line";
    dat.facesLine = static_cast<int>(i);
    for (++i; i < dat.lines.size(); ++i) {
        std::string line = dat.lines[i];
        // Every line after "Faces:" is a face, so a trailing blank line is an error.
        if (line.empty() || line.back() != '.') return "face line without period: " + line;
        line.pop_back();
        std::istringstream in(line);
        std::vector<int> face;
        int v = 0;
        while (in >> v) face.push_back(v);
        // Reading stops at the first token that is not an integer; only reaching the end proves
        // all were, so "1 2x." and "1 2.5." are refused.
        if (!in.eof() || face.empty()) return "bad face line: \"" + dat.lines[i] + "\"";
        dat.faces.push_back(face);
    }
    return "";
}

std::string ClosedSolidProblem(const DatFile& dat) {
    // Counts each directed edge from a vertex to the next around its face, the last wrapping round
    // to the first.
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t f = 0; f < dat.faces.size(); ++f) {
        const std::vector<int>& face = dat.faces[f];
        // f in the messages is the zero-based face index.
        if (face.size() < 3) return "face " + std::to_string(f) + " has fewer than 3 vertices";
        for (std::size_t k = 0; k < face.size(); ++k) {
            if (!dat.vertices.count(face[k])) {
                return "face " + std::to_string(f) + " names undefined vertex " +
                       std::to_string(face[k]);
            }
            ++edges[{face[k], face[(k + 1) % face.size()]}];
        }
    }
    for (const auto& [edge, count] : edges) {
        const std::string name = std::to_string(edge.first) + "->" + std::to_string(edge.second);
        // Each directed edge may occur once and must have its reverse. For example, faces 1 2 3
        // and 3 2 1 together pass, since each edge then runs once in each direction.
        if (count != 1) return "edge " + name + " occurs " + std::to_string(count) + " times";
        const auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end()) return "edge " + name + " has no reverse";
    }
    return "";
}

double SignedVolume(const DatFile& dat) {
    // Sums a·(b × c) over a fan of triangles from each face's first vertex, six times the signed
    // volume of the tetrahedra they form with the origin.
    double sixfold = 0;
    for (const std::vector<int>& face : dat.faces) {
        const Vec3& a = dat.vertices.at(face[0]);
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            const Vec3& b = dat.vertices.at(face[k]);
            const Vec3& c = dat.vertices.at(face[k + 1]);
            sixfold += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                       a.z * (b.x * c.y - b.y * c.x);
        }
    }
    return sixfold / 6;
}

double MaxPlaneDeviation(const DatFile& dat) {
    double worst = 0;
    for (const std::vector<int>& face : dat.faces) {
        // Newell's sums give a normal whose length is twice the area even for a slightly
        // non-planar polygon; the mean vertex serves as a point on the plane.
        Vec3 normal, mean;
        for (std::size_t k = 0; k < face.size(); ++k) {
            const Vec3& p = dat.vertices.at(face[k]);
            const Vec3& q = dat.vertices.at(face[(k + 1) % face.size()]);
            normal.x += (p.y - q.y) * (p.z + q.z);
            normal.y += (p.z - q.z) * (p.x + q.x);
            normal.z += (p.x - q.x) * (p.y + q.y);
            mean.x += p.x / face.size();
            mean.y += p.y / face.size();
            mean.z += p.z / face.size();
        }
        const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y +
                                        normal.z * normal.z);
        // Faces of zero area have no plane and are skipped; a two-vertex face is one, as its two
        // edge terms cancel.
        if (length == 0) continue;
        for (int v : face) {
            const Vec3& p = dat.vertices.at(v);
            const double distance = ((p.x - mean.x) * normal.x + (p.y - mean.y) * normal.y +
                                     (p.z - mean.z) * normal.z) / length;
            worst = std::max(worst, std::abs(distance));
        }
    }
    return worst;
}

}  // namespace generators_test
