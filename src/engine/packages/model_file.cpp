/*
 * Turns coloured meshes into binary glTF and back. WriteModel appends the vertex and index lists
 * to one buffer through AddAccessor, and gives each part a material, a mesh and a node of the same
 * number. On the way back, ModelReader splits the bytes into a JSON document and a binary chunk,
 * and follows the numbers in the document to places in the chunk. Both directions share the Layout
 * constants, Mirror, Reverse and kGamma, so changing one of these changes how files already
 * written are read.
 */
#include "engine/packages/model_file.h"

#include "engine/io/json.h"

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <cstring>
#include <sstream>

namespace soma {

namespace {

// WriteModel raises colours to this power and ReadColor to its inverse, so the two cancel out.
constexpr float kGamma = 2.2f;

// How an attribute is laid out in the file.
template <class T>
struct Layout {
    // Used in both directions: AddAccessor writes it, and View refuses an accessor that declares
    // another.
    int component;
    int type;
};

constexpr Layout<Vec3> kVectors{TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3};

// The format has no attribute for a vertex's occlusion, so it is one of the application's own, which other readers
// pass over; each value takes 4 bytes, since the format wants every element of a vertex attribute on a multiple of 4.
constexpr std::string_view kOcclusionAttribute = "_OCCLUSION";
struct Occlusion {
    std::uint8_t value = 255;
    // Zeroed because AddAccessor copies the whole struct into the file, and equal parts must give
    // equal bytes.
    std::uint8_t unused[3]{};
};
constexpr Layout<Occlusion> kOcclusions{TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_SCALAR};
constexpr Layout<std::uint32_t> kIndices{TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR};
// Half the size, for a mesh of few enough vertices.
constexpr Layout<std::uint16_t> kShortIndices{TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR};

// Its own inverse, so writing and reading both use it: a Z of 2 is stored as -2 and comes back as
// 2.
Vec3 Mirror(Vec3 vector) {
    return {vector.x, vector.y, -vector.z};
}

// Mirroring turns the triangles inside out.
template <class Index>
std::vector<Index> Reverse(std::vector<Index> indices) {
    // Swaps the second and third corner of each triangle, so 0 1 2 becomes 0 2 1, and a second
    // pass restores it. One or two indices left over at the end stay as they are.
    for (std::size_t corner = 2; corner < indices.size(); corner += 3)
        std::swap(indices[corner - 1], indices[corner]);
    return indices;
}

// Appends the values to the model's first buffer, which must exist already, and describes them by
// one new view and one new accessor. The result is the accessor's number.
template <class T>
int AddAccessor(tinygltf::Model& model, Layout<T> layout, const std::vector<T>& values) {
    std::vector<unsigned char>& data = model.buffers.front().data;
    tinygltf::BufferView& view = model.bufferViews.emplace_back();
    view.buffer = 0;
    // The view starts where the data ends now, so this has to be read before the insert below.
    view.byteOffset = data.size();
    view.byteLength = values.size() * sizeof(T);
    constexpr bool kIndexValues = std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint16_t>;
    view.target = kIndexValues ? TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER : TINYGLTF_TARGET_ARRAY_BUFFER;
    // The layout declares a single byte per element. Without a stride a reader would take the
    // values as packed one byte apart, and ReadOcclusions would refuse them.
    if constexpr (std::is_same_v<T, Occlusion>)
        view.byteStride = sizeof(T);
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    data.insert(data.end(), bytes, bytes + view.byteLength);

    tinygltf::Accessor& accessor = model.accessors.emplace_back();
    accessor.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
    accessor.componentType = layout.component;
    accessor.type = layout.type;
    // Lets readers take a stored 255 as 1.
    accessor.normalized = std::is_same_v<T, Pixel> || std::is_same_v<T, Occlusion>;
    accessor.count = values.size();
    // Views and accessors are added only here, one of each at a time, so both have the same
    // number.
    return accessor.bufferView;
}

// Each accessor starts on a multiple of 4 bytes, as the format asks of the floats that may follow short indices.
int AddIndices(tinygltf::Model& model, const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
    const int view = vertexCount <= std::numeric_limits<std::uint16_t>::max() + std::size_t{1}
                         ? AddAccessor(model, kShortIndices, std::vector<std::uint16_t>(indices.begin(), indices.end()))
                         : AddAccessor(model, kIndices, indices);
    // Rounds the size up: 6 bytes of short indices become 8, while 8 stay 8. The view's length is
    // already set, so the padding belongs to no accessor.
    model.buffers.front().data.resize((model.buffers.front().data.size() + 3) / 4 * 4);
    return view;
}

// Adds the mesh's data to the model's buffer but leaves it to the caller to add the mesh itself.
// The mesh needs at least one level, and the material is only a number here.
tinygltf::Mesh WriteMesh(tinygltf::Model& model, const Mesh& mesh, int material) {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Occlusion> occlusions;
    for (const Vertex& vertex : mesh.Vertices()) {
        positions.push_back(Mirror(vertex.position));
        // The format allows no normal of length zero, which a degenerate triangle leaves.
        normals.push_back(vertex.Normal() != Vec3(0) ? Mirror(vertex.Normal()) : kUp);
        occlusions.push_back({vertex.occlusion});
    }

    tinygltf::Mesh written;
    tinygltf::Primitive& primitive = written.primitives.emplace_back();
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = material;
    primitive.attributes["POSITION"] = AddAccessor(model, kVectors, positions);
    const auto& [low, high] = mesh.LocalBounds();
    // Must follow the positions directly, as back() is the accessor added last. The format
    // requires these bounds for positions. Mirroring swaps the ends of Z: a range of 1 to 3
    // becomes -3 to -1, so the new minimum is the old maximum negated.
    model.accessors.back().minValues = {low.x, low.y, -high.z};
    model.accessors.back().maxValues = {high.x, high.y, -low.z};
    primitive.attributes["NORMAL"] = AddAccessor(model, kVectors, normals);
    // A mesh open everywhere leaves it out, and reads back the same.
    if (std::ranges::any_of(occlusions, [](const Occlusion& occlusion) { return occlusion.value < 255; }))
        primitive.attributes[std::string(kOcclusionAttribute)] = AddAccessor(model, kOcclusions, occlusions);
    const std::size_t vertexCount = mesh.Vertices().size();
    // The first level becomes the primitive's own indices, which is what other viewers draw.
    primitive.indices = AddIndices(model, Reverse<std::uint32_t>(mesh.Levels().front().indices), vertexCount);

    using tinygltf::Value;
    // Every coarser level indexes the same vertices, so it adds only indices and its error. A mesh
    // of one level gets no extras.
    Value::Array levels;
    for (const MeshLevel& level : std::span(mesh.Levels()).subspan(1))
        levels.emplace_back(
            Value::Object{{"indices", Value(AddIndices(model, Reverse<std::uint32_t>(level.indices), vertexCount))},
                          {"error", Value(static_cast<double>(level.error))}});
    if (!levels.empty())
        written.extras = Value(Value::Object{{"levels", Value(levels)}});
    return written;
}

} // namespace

// The library trusts the indices and offsets of what it loads, so reading goes through checks of our own. Every lookup
// in the document throws when it finds nothing.
class ModelReader {
public:
    explicit ModelReader(std::string_view bytes) {
        constexpr std::size_t kHeaderSize = 12;
        if (!bytes.starts_with("glTF") || bytes.size() < kHeaderSize)
            throw std::runtime_error("It is not binary glTF");
        // The header is the magic word, the version and the total length, of 4 bytes each; the
        // chunks follow it.
        bytes.remove_prefix(kHeaderSize);
        // TakeChunk moves the view on past what it took, so the order of these two lines decides
        // which chunk is which.
        document = ParseJsonTree(TakeChunk(bytes));
        // With no second chunk this stays empty, and View then throws for whatever accessor is
        // asked for.
        binary = bytes.empty() ? bytes : TakeChunk(bytes);
    }

    std::size_t PartCount() const { return Nodes().size(); }

    // Builds the part afresh on each call and changes no member, which is what lets several
    // threads call it at once.
    ModelPart Part(std::size_t index) const {
        const Json& node = Nodes().at(index);
        const Json& mesh = Item("meshes", node.at("mesh"));
        if (mesh.at("primitives").size() != 1)
            throw std::runtime_error("A mesh must have exactly one primitive");
        return {node.at("name").get<std::string>(), ReadMesh(mesh), ReadColor(mesh.at("primitives").at(0))};
    }

private:
    const Json& Nodes() const {
        // Static because a reference to it is returned. A document with no list of nodes counts as
        // a model of no parts.
        static const Json kNone = Json::array();
        const auto found = document.find("nodes");
        return found == document.end() ? kNone : *found;
    }

    static std::string_view TakeChunk(std::string_view& bytes) {
        constexpr std::size_t kChunkHeaderSize = 8;
        std::uint32_t size = 0;
        // Copies fewer than 4 bytes when fewer are left, and the test below then throws. With a
        // size of 100, at least 108 bytes must remain, as the size leaves out the chunk's own
        // header.
        bytes.copy(reinterpret_cast<char*>(&size), sizeof size);
        if (bytes.size() < kChunkHeaderSize + size)
            throw std::runtime_error("It is cut short");
        const std::string_view chunk = bytes.substr(kChunkHeaderSize, size);
        bytes.remove_prefix(kChunkHeaderSize + size);
        return chunk;
    }

    static std::size_t Count(const Json& object, const char* member) {
        // Kept to 32 bits so that View can add and multiply such counts in 64 bits without
        // wrapping round.
        std::uint32_t count = 0;
        ReadJson(object.value(member, Json()), count);
        return count;
    }

    const Json& Item(const char* list, const Json& index) const {
        std::uint32_t position = 0;
        ReadJson(index, position);
        // Uses at() since a position from the file may lie past the end of the list; the index
        // operator would not check it.
        return document.at(list).at(position);
    }

    // The values of an accessor where they lie in the binary chunk, which may not be aligned for them.
    template <class T>
    class Values {
    public:
        // Holds a pointer into the chunk and owns nothing. View has checked the range before it
        // makes one, and the operator below checks no index, so callers keep under size().
        Values(const char* data, std::size_t count) : data(data), count(count) {}
        std::size_t size() const { return count; }
        T operator[](std::size_t at) const {
            T value;
            std::memcpy(&value, data + at * sizeof(T), sizeof(T));
            return value;
        }
        std::vector<T> Copy() const {
            std::vector<T> values(count);
            std::memcpy(values.data(), data, count * sizeof(T));
            return values;
        }

    private:
        const char* data;
        std::size_t count;
    };

    // Finds an accessor's values by way of its view and checks them once, so that the reads that
    // follow need no checks of their own.
    template <class T>
    Values<T> View(Layout<T> layout, const Json& index) const {
        const Json& accessor = Item("accessors", index);
        const Json& view = Item("bufferViews", accessor.at("bufferView"));
        const std::size_t start = Count(view, "byteOffset") + Count(accessor, "byteOffset");
        const std::size_t count = Count(accessor, "count");
        // Three positions from byte 24 on need 24 + 3 * 12 = 60 bytes in the chunk. An empty
        // accessor is refused too, so what comes back holds at least one value.
        if (accessor.at("componentType") != layout.component || count == 0 || start + count * sizeof(T) > binary.size())
            throw std::runtime_error("An accessor is of the wrong type or reaches beyond the data");
        return {binary.data() + start, count};
    }

    // Short ones stay short.
    MeshIndices ReadIndices(const Json& index) const {
        if (Item("accessors", index).at("componentType") == kShortIndices.component)
            return MeshIndices(Reverse(View(kShortIndices, index).Copy()));
        // Whatever is not short has to be 32 bits wide: View throws for any other type, such as
        // indices of one byte.
        return Reverse(View(kIndices, index).Copy());
    }

    // Only as this file writes them, a value to every 4 bytes.
    Values<Occlusion> ReadOcclusions(const Json& index) const {
        const Json& accessor = Item("accessors", index);
        // View compares the component type and the range but not the stride, while Values steps by
        // 4 bytes here. Values packed one byte apart would be read from the wrong places.
        if (accessor.at("type") != "SCALAR" ||
            Count(Item("bufferViews", accessor.at("bufferView")), "byteStride") != sizeof(Occlusion))
            throw std::runtime_error("The occlusion of a mesh is not laid out as it should be");
        return View(kOcclusions, index);
    }

    std::shared_ptr<const Mesh> ReadMesh(const Json& mesh) const {
        const Json& primitive = mesh.at("primitives").at(0);
        const Json& attributes = primitive.at("attributes");
        // Straight into the vertices, with no copy of each attribute on the way.
        const Values<Vec3> positions = View(kVectors, attributes.at("POSITION"));
        const Values<Vec3> normals = View(kVectors, attributes.at("NORMAL"));
        std::optional<Values<Occlusion>> occlusions;
        if (const auto found = attributes.find(std::string(kOcclusionAttribute)); found != attributes.end())
            occlusions = ReadOcclusions(*found);
        // Run before the vertices are filled, because that loop indexes all the attributes by the
        // number of positions and Values would read past a shorter one.
        const auto fits = [&] {
            if (normals.size() != positions.size() || (occlusions && occlusions->size() != positions.size()))
                return false;
            for (std::size_t index = 0; index < normals.size(); ++index)
                if (!IsFinite(normals[index]))
                    return false;
            return true;
        };
        if (!fits())
            throw std::runtime_error("The attributes of a mesh do not fit together");

        std::vector<Vertex> vertices(positions.size());
        for (std::size_t index = 0; index < vertices.size(); ++index) {
            // A file without the attribute gives 255, the value for which WriteMesh leaves it out.
            vertices[index] = {.position = Mirror(positions[index]),
                               .occlusion = occlusions ? (*occlusions)[index].value : std::uint8_t{255}};
            vertices[index].SetNormal(Mirror(normals[index]));
        }
        // Not from a list of one, whose element would be copied.
        std::vector<MeshLevel> levels;
        // The primitive's own indices come first, in the place from which WriteMesh takes them.
        levels.push_back({ReadIndices(primitive.at("indices"))});
        // Both defaults are empty, so a mesh without extras, as other programs may write it, gets
        // just the one level.
        for (const Json& level : mesh.value("extras", Json::object()).value("levels", Json::array())) {
            levels.push_back({ReadIndices(level.at("indices"))});
            ReadJson(level.at("error"), levels.back().error);
        }
        return std::make_shared<Mesh>(std::move(vertices), std::move(levels));
    }

    Color ReadColor(const Json& primitive) const {
        const Json& surface = Item("materials", primitive.at("material")).at("pbrMetallicRoughness");
        std::vector<float> linear{1, 1, 1, 1};
        ReadJson(surface.value("baseColorFactor", Json()), linear);
        // Undoes the power taken in WriteModel: a stored 0.218 gives about 0.5. Clamping comes
        // first, as a negative number to a fractional power is not a number. A factor of fewer
        // than three values makes at() throw.
        const auto channel = [&](std::size_t index) { return std::pow(Clamp01(linear.at(index)), 1 / kGamma); };
        return {channel(0), channel(1), channel(2)};
    }

    Json document;
    // A view into the bytes given to the constructor, unlike the document, which is parsed into
    // storage of its own.
    std::string_view binary;
};

std::string WriteModel(std::span<const ModelPart> parts, std::string_view copyright) {
    tinygltf::Model model;
    model.asset.generator = "Soma";
    model.asset.copyright = copyright;
    // Has to exist before the first WriteMesh, as AddAccessor appends to the first buffer.
    model.buffers.emplace_back();
    model.scenes.emplace_back();
    model.defaultScene = 0;
    for (const ModelPart& part : parts) {
        // One number serves for the part's material, mesh and node, since each turn of the loop
        // adds one of each. The third part gets 2 for all three.
        const int index = static_cast<int>(model.nodes.size());
        tinygltf::PbrMetallicRoughness& surface = model.materials.emplace_back().pbrMetallicRoughness;
        // The format wants the base colour linear, so a channel of 0.5 is stored as about 0.218.
        const Vec3 linear = glm::pow(Vec3(part.color.r, part.color.g, part.color.b), Vec3(kGamma));
        surface.baseColorFactor = {linear.r, linear.g, linear.b, 1};
        surface.metallicFactor = 0;
        surface.roughnessFactor = 0.6;
        model.meshes.push_back(WriteMesh(model, *part.mesh, index));
        model.nodes.emplace_back().name = part.name;
        model.nodes.back().mesh = index;
        model.scenes.front().nodes.push_back(index);
    }
    std::ostringstream bytes;
    // The flags ask for compact JSON and for the binary form, the one that ModelReader accepts.
    if (!tinygltf::TinyGLTF().WriteGltfSceneToStream(&model, bytes, false, true))
        throw std::runtime_error("The model could not be written");
    return std::move(bytes).str();
}

// Gives all the parts or none: the first one that cannot be read ends the whole call with its
// exception.
std::vector<ModelPart> ReadModel(std::string_view bytes) {
    const ModelFile file(bytes);
    std::vector<ModelPart> parts;
    for (std::size_t index = 0; index < file.PartCount(); ++index)
        parts.push_back(file.ReadPart(index));
    return parts;
}

// The header and the JSON are parsed here, so damage to them shows when the file is constructed,
// and damage to one mesh only when that part is read.
ModelFile::ModelFile(std::string_view bytes) : reader(std::make_unique<const ModelReader>(bytes)) {}

// Defined here because the pointer's deleter needs the complete ModelReader, which the header only
// declares.
ModelFile::~ModelFile() = default;

std::size_t ModelFile::PartCount() const {
    return reader->PartCount();
}

ModelPart ModelFile::ReadPart(std::size_t index) const {
    return reader->Part(index);
}

} // namespace soma
