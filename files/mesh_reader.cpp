/*
 * Reads a mesh file into a PolygonMesh through Assimp. ReadMeshFile reads a regular file whole
 * with ReadRegularFile and passes the bytes to ReadMeshBytes. ReadMeshBytes parses that copy with
 * an importer whose file system, NoFiles, reports every other file as missing, and asks only for
 * structure validation. AddNode then walks the node tree from the root, composing each node's
 * transform with its parent's, and appends transformed vertices and faces. The result is rejected
 * when a coordinate is not finite or no face was kept.
 */
#include "files/mesh_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cerrno>
#include <cctype>
#include <cmath>

namespace {

// Assimp's only way to the file system while we parse: every file but our in-memory copy is
// missing.
class NoFiles : public Assimp::IOSystem {
public:
    bool Exists(const char*) const override { return false; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char*, const char*) override { return nullptr; }
    void Close(Assimp::IOStream*) override {}
};

// The format hint for ReadFileFromMemory; ReadMeshBytes turns None away before calling, so the
// empty string never reaches Assimp from there.
const char* Extension(MeshFormat format) {
    switch (format) {
        case MeshFormat::Stl: return "stl";
        case MeshFormat::Obj: return "obj";
        case MeshFormat::Off: return "off";
        case MeshFormat::Ply: return "ply";
        case MeshFormat::None: break;
    }
    return "";
}

void AddNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
             PolygonMesh& mesh) {
    // The node's own transform is applied first, then its ancestors'; the root starts from the
    // identity matrix.
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        if (node.mMeshes[m] >= scene.mNumMeshes) continue;
        const aiMesh& source = *scene.mMeshes[node.mMeshes[m]];
        // Entries are 1-based and offset past the points already added: after a first mesh of 8
        // vertices, the second mesh's vertex 0 becomes entry 8 + 0 + 1 = 9.
        const auto base = static_cast<std::int32_t>(mesh.points.size());
        for (unsigned v = 0; v < source.mNumVertices; ++v) {
            const aiVector3D p = transform * source.mVertices[v];
            mesh.points.push_back({p.x, p.y, p.z});
        }
        std::vector<std::int32_t> face;
        for (unsigned f = 0; f < source.mNumFaces; ++f) {
            const aiFace& in = source.mFaces[f];
            // Points are no part of a polyhedron.
            if (in.mNumIndices < 2) continue;
            face.clear();
            // One out-of-range index drops the whole face; the entries collected so far are
            // discarded with it.
            bool valid = true;
            for (unsigned k = 0; k < in.mNumIndices; ++k) {
                valid = valid && in.mIndices[k] < source.mNumVertices;
                face.push_back(base + static_cast<std::int32_t>(in.mIndices[k]) + 1);
            }
            if (valid) mesh.AddFace(face);
        }
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        if (node.mChildren[c] != nullptr) AddNode(scene, *node.mChildren[c], transform, mesh);
    }
}

}  // namespace

MeshFormat MeshFormatOf(std::string_view name) {
    // The last period decides: "part.tar.STL" gives "STL", lowercased to "stl". A name ending in a
    // period gives an empty extension and None.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return MeshFormat::None;
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "stl") return MeshFormat::Stl;
    if (extension == "obj") return MeshFormat::Obj;
    if (extension == "off") return MeshFormat::Off;
    if (extension == "ply") return MeshFormat::Ply;
    return MeshFormat::None;
}

bool ReadRegularFile(const std::string& name, std::string& contents) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer before fstat could say no.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    // fstat on the open descriptor checks the very file that will be read, not whatever the name
    // points to later.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    contents.clear();
    // The size only reserves space; reading goes on until read returns 0, so a file that changes
    // size is still read to its end.
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported as a failure.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool ReadMeshBytes(std::string_view bytes, MeshFormat format, PolygonMesh& mesh,
                   std::string& error) {
    // Reset first so no points or faces from an earlier read mix into this one.
    mesh = PolygonMesh{};
    if (format == MeshFormat::None) {
        error = "not a mesh file";
        return false;
    }
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    Assimp::Importer importer;
    importer.SetIOHandler(new NoFiles);  // the importer owns it
    // No post-processing that changes the geometry: polygons stay polygons, and coincident
    // vertices are merged by the caller with a tolerance of the model's size.
    const aiScene* scene = importer.ReadFileFromMemory(
        bytes.data(), bytes.size(), aiProcess_ValidateDataStructure, Extension(format));
    if (scene == nullptr) {
        error = importer.GetErrorString();
        // Assimp may fail without a message; the caller still gets a description.
        if (error.empty()) error = "the file cannot be read";
        return false;
    }
    if (scene->mRootNode != nullptr) AddNode(*scene, *scene->mRootNode, aiMatrix4x4(), mesh);
    // Checked after the node transforms, so values a transform makes non-finite are caught too.
    for (const MeshPoint& p : mesh.points) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            error = "it holds a coordinate that is not a finite number";
            return false;
        }
    }
    // A file holding only points, or only faces with bad indices, ends up here.
    if (mesh.FaceCount() == 0) {
        error = "the file holds no faces";
        return false;
    }
    return true;
}

bool ReadMeshFile(const std::string& name, MeshFormat format, PolygonMesh& mesh,
                  std::string& error) {
    std::string contents;
    if (!ReadRegularFile(name, contents)) {
        error = "the file cannot be opened";
        return false;
    }
    return ReadMeshBytes(contents, format, mesh, error);
}
