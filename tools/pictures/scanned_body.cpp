#include "tools/pictures/scanned_body.h"

#include "engine/text/text.h"
#include "tools/content/body_models.h"
#include "tools/content/parallel.h"

#include <fmt/format.h>
#include <tiny_obj_loader.h>
#include <zip.h>

#include <sstream>

namespace soma::pictures {

namespace {

using enum LayerCode;

struct WordRule {
    // The start of a word, or of several ("spinal cord").
    std::string_view words;
    LayerCode layer;
};

// The first rule whose words begin a word of the name wins, so vessels and the heart come before the bones and
// muscles they are named after ("vertebral artery", "papillary muscle"), and the brain before the organs.
// clang-format off
constexpr WordRule kWordRules[] = {
    {"arter", Artery}, {"aorta", Artery}, {"pulmonary trunk", Artery}, {"brachiocephalic trunk", Artery},
    {"coeliac trunk", Artery}, {"celiac trunk", Artery}, {"vein", Vein}, {"venous", Vein}, {"vena", Vein},
    {"tributary", Vein}, {"dural", Vein}, {"heart", Heart}, {"atri", Heart}, {"papillary", Heart}, {"valve", Heart},
    {"cusp", Heart}, {"chordae", Heart}, {"nerve", Nerve}, {"ganglion", Nerve}, {"spinal cord", Nerve},
    {"cauda equina", Nerve}, {"gyrus", Brain}, {"lobule", Brain}, {"cerebr", Brain}, {"cerebell", Brain},
    {"brain", Brain}, {"thalam", Brain}, {"hypothalam", Brain}, {"colliculus", Brain}, {"pons", Brain},
    {"medulla oblongata", Brain}, {"midbrain", Brain}, {"hippocamp", Brain}, {"corpus callosum", Brain},
    {"caudate nucleus", Brain}, {"nucleus", Brain}, {"putamen", Brain}, {"globus pallidus", Brain}, {"cuneus", Brain},
    {"precuneus", Brain}, {"insula", Brain}, {"fornix", Brain}, {"peduncle", Brain}, {"pineal", Brain},
    {"lateral ventricle", Brain}, {"fourth ventricle", Brain}, {"third ventricle", Brain}, {"ventricle", Heart},
    {"cartilag", Cartilage}, {"disk", Cartilage}, {"disc", Cartilage}, {"menisc", Cartilage}, {"ligament", Joint},
    {"labrum", Joint}, {"tendon", SuperficialMuscle}, {"muscle", SuperficialMuscle}, {"bone", Bone}, {"vertebra", Bone},
    {"rib", Bone}, {"phalanx", Bone}, {"tooth", Bone}, {"sternum", Bone}, {"manubrium", Bone}, {"xiphoid", Bone},
    {"clavicle", Bone}, {"scapula", Bone}, {"humerus", Bone}, {"radius", Bone}, {"ulna", Bone}, {"femur", Bone},
    {"tibia", Bone}, {"fibula", Bone}, {"patella", Bone}, {"sacrum", Bone}, {"coccyx", Bone}, {"mandible", Bone},
    {"maxilla", Bone}, {"vomer", Bone}, {"talus", Bone}, {"calcaneus", Bone}, {"cuboid", Bone}, {"cuneiform", Bone},
    {"navicular", Bone}, {"scaphoid", Bone}, {"lunate", Bone}, {"triquetr", Bone}, {"pisiform", Bone},
    {"trapezium", Bone}, {"trapezoid", Bone}, {"capitate", Bone}, {"hamate", Bone}, {"atlas", Bone}, {"axis", Bone},
    {"malleus", Bone}, {"incus", Bone}, {"stapes", Bone}, {"sesamoid", Bone},
    // Muscles are mostly named by what they do or look like, without the word "muscle".
    {"flexor", SuperficialMuscle}, {"extensor", SuperficialMuscle}, {"abductor", SuperficialMuscle},
    {"adductor", SuperficialMuscle}, {"levator", SuperficialMuscle}, {"depressor", SuperficialMuscle},
    {"rotator", SuperficialMuscle}, {"tensor", SuperficialMuscle}, {"opponens", SuperficialMuscle},
    {"constrictor", SuperficialMuscle}, {"sphincter", SuperficialMuscle}, {"longus", SuperficialMuscle},
    {"brevis", SuperficialMuscle}, {"magnus", SuperficialMuscle}, {"maximus", SuperficialMuscle},
    {"medius", SuperficialMuscle}, {"minimus", SuperficialMuscle}, {"major", SuperficialMuscle},
    {"minor", SuperficialMuscle}, {"rectus", SuperficialMuscle}, {"oblique", SuperficialMuscle},
    {"obliquus", SuperficialMuscle}, {"transvers", SuperficialMuscle}, {"deltoid", SuperficialMuscle},
    {"pectoralis", SuperficialMuscle}, {"trapezius", SuperficialMuscle}, {"biceps", SuperficialMuscle},
    {"triceps", SuperficialMuscle}, {"gastrocnemius", SuperficialMuscle}, {"soleus", SuperficialMuscle},
    {"sartorius", SuperficialMuscle}, {"gracilis", SuperficialMuscle}, {"vastus", SuperficialMuscle},
    {"serratus", SuperficialMuscle}, {"rhomboid", SuperficialMuscle}, {"platysma", SuperficialMuscle},
    {"orbicularis", SuperficialMuscle}, {"lumbrical", SuperficialMuscle}, {"interosse", SuperficialMuscle},
    {"intercostal", SuperficialMuscle}, {"brachialis", SuperficialMuscle}, {"brachioradialis", SuperficialMuscle},
    {"iliacus", SuperficialMuscle}, {"psoas", SuperficialMuscle}, {"piriformis", SuperficialMuscle},
    {"gemellus", SuperficialMuscle}, {"obturator", SuperficialMuscle}, {"quadratus", SuperficialMuscle},
    {"teres", SuperficialMuscle}, {"supinator", SuperficialMuscle}, {"pronator", SuperficialMuscle},
    {"semi", SuperficialMuscle}, {"splenius", SuperficialMuscle}, {"longissimus", SuperficialMuscle},
    {"iliocostalis", SuperficialMuscle}, {"multifidus", SuperficialMuscle}, {"scalenus", SuperficialMuscle},
    {"sternocleidomastoid", SuperficialMuscle}, {"digastric", SuperficialMuscle}, {"pterygoid", SuperficialMuscle},
    // The organs, by their systems.
    {"liver", Digestive}, {"hepat", Digestive}, {"caudate lobe", Digestive}, {"stomach", Digestive},
    {"esophag", Digestive}, {"oesophag", Digestive}, {"duoden", Digestive}, {"jejun", Digestive}, {"ileum", Digestive},
    {"colon", Digestive}, {"cecum", Digestive}, {"caecum", Digestive}, {"rectum", Digestive}, {"appendix", Digestive},
    {"pancrea", Digestive}, {"gallbladder", Digestive}, {"bile", Digestive}, {"biliary", Digestive},
    {"intestin", Digestive}, {"anal", Digestive}, {"lung", Respiratory}, {"bronch", Respiratory},
    {"trachea", Respiratory}, {"larynx", Respiratory}, {"pharynx", Respiratory}, {"nasal", Respiratory},
    {"kidney", Urinary}, {"renal", Urinary}, {"ureter", Urinary}, {"bladder", Urinary}, {"urethra", Urinary},
    {"prostat", Genital}, {"testis", Genital}, {"penis", Genital}, {"scrot", Genital}, {"epididym", Genital},
    {"seminal", Genital}, {"deferens", Genital}, {"thyroid", Endocrine}, {"adrenal", Endocrine},
    {"suprarenal", Endocrine}, {"pituitar", Endocrine}, {"spleen", Immune}, {"thymus", Immune}, {"tonsil", Immune},
    {"eye", Eye}, {"lens", Eye}, {"cornea", Eye}, {"retina", Eye}, {"ear", Ear}, {"cochlea", Ear}, {"tongue", Oral},
    {"gland", Oral}, {"palate", Oral}, {"lobe", Respiratory}, {"segment", Respiratory},
};
// clang-format on

std::string ReadEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        throw std::runtime_error(zip_strerror(archive));
    std::string bytes(size, '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), size);
    zip_fclose(file);
    if (read != static_cast<zip_int64_t>(size))
        throw std::runtime_error(fmt::format("entry {} of the archive is cut short", index));
    return bytes;
}

// Lit from outside, whichever way the file winds its triangles: the sum of each face's area times how far it faces
// away from the middle is three times the volume it encloses, and negative when it is wound inside out.
std::shared_ptr<const Mesh> MeshFromOutside(std::vector<Vec3> corners, std::vector<std::uint32_t> triangles) {
    if (triangles.empty())
        return nullptr;
    Vec3 middle(0);
    for (const Vec3& corner : corners)
        middle += corner / static_cast<float>(corners.size());
    double volume = 0;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const Vec3 a = corners[triangles[t]], b = corners[triangles[t + 1]], c = corners[triangles[t + 2]];
        volume += glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - middle);
    }
    if (volume < 0)
        for (std::size_t t = 0; t < triangles.size(); t += 3)
            std::swap(triangles[t + 1], triangles[t + 2]);
    std::vector<Vec3> normals(corners.size(), Vec3(0));
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const std::uint32_t i = triangles[t], j = triangles[t + 1], k = triangles[t + 2];
        const Vec3 face = glm::cross(corners[j] - corners[i], corners[k] - corners[i]);
        normals[i] += face, normals[j] += face, normals[k] += face;
    }
    std::vector<Vertex> vertices(corners.size());
    for (std::size_t v = 0; v < corners.size(); ++v) {
        vertices[v].position = corners[v];
        // The faces of a thin vessel are too small for Normalized, which takes them for none.
        const float length = glm::length(normals[v]);
        vertices[v].SetNormal(length > 0 ? normals[v] / length : kUp);
    }
    return std::make_shared<Mesh>(std::move(vertices), std::vector<MeshLevel>{{std::move(triangles), 0}});
}

} // namespace

std::string MeshNameKey(std::string_view englishName) {
    std::string key;
    std::istringstream words(TrimLower(englishName));
    for (std::string word; words >> word;)
        if (word != "right" && word != "left")
            key += key.empty() ? word : " " + word;
    return key;
}

content::BodySide SideOfMeshName(std::string_view englishName) {
    const std::string padded = fmt::format(" {} ", TrimLower(englishName));
    return padded.find(" right ") != std::string::npos  ? content::BodySide::Right
           : padded.find(" left ") != std::string::npos ? content::BodySide::Left
                                                        : content::BodySide::Midline;
}

NamedLayers LayersOfMeshNames(const content::Body& body) {
    NamedLayers named;
    for (const content::Structure& structure : body.structures)
        for (const std::string& mesh : structure.meshes) {
            named.try_emplace(TrimLower(mesh), structure.layers);
            named.try_emplace(MeshNameKey(mesh), structure.layers);
        }
    return named;
}

std::vector<LayerCode> ScanLayersOf(std::string_view englishName, const NamedLayers& named) {
    if (const auto found = named.find(TrimLower(englishName)); found != named.end())
        return found->second;
    const std::string name = MeshNameKey(englishName);
    if (const auto found = named.find(name); found != named.end())
        return found->second;
    const std::string padded = " " + name;
    for (const WordRule& rule : kWordRules)
        if (padded.find(fmt::format(" {}", rule.words)) != std::string::npos)
            return {rule.layer};
    return {};
}

ScanMesh ParseScanMesh(std::string_view obj) {
    ScanMesh mesh;
    constexpr std::string_view kNameField = "# English name :";
    for (std::size_t at = 0; at < obj.size() && obj[at] == '#';) {
        const std::size_t end = std::min(obj.find('\n', at), obj.size());
        const std::string_view line = obj.substr(at, end - at);
        if (line.starts_with(kNameField))
            mesh.name = text::Trim(line.substr(kNameField.size()));
        at = end + 1;
    }
    std::istringstream stream{std::string(obj)};
    tinyobj::attrib_t attributes;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, error;
    if (!tinyobj::LoadObj(&attributes, &shapes, &materials, &warning, &error, &stream, nullptr, true))
        throw std::runtime_error(fmt::format("a mesh of the scan does not read: {}", error));
    for (std::size_t v = 0; v + 2 < attributes.vertices.size(); v += 3)
        mesh.corners.emplace_back(attributes.vertices[v], attributes.vertices[v + 1], attributes.vertices[v + 2]);
    for (const tinyobj::shape_t& shape : shapes)
        for (const tinyobj::index_t& index : shape.mesh.indices)
            mesh.triangles.push_back(static_cast<std::uint32_t>(index.vertex_index));
    return mesh;
}

ScanOrigin FindScanOrigin(std::span<const ScanMesh> meshes) {
    constexpr float kFeet = 50;
    ScanOrigin origin{.soles = std::numeric_limits<float>::max(), .heels = std::numeric_limits<float>::lowest()};
    for (const ScanMesh& mesh : meshes)
        for (const Vec3& corner : mesh.corners)
            origin.soles = std::min(origin.soles, corner.z);
    for (const ScanMesh& mesh : meshes)
        for (const Vec3& corner : mesh.corners)
            if (corner.z < origin.soles + kFeet)
                origin.heels = std::max(origin.heels, corner.y);
    return origin;
}

Vec3 ScanToWorld(Vec3 scan, ScanOrigin origin) {
    return Vec3(scan.x, scan.z - origin.soles, scan.y - origin.heels) / 1000.0f;
}

std::vector<BodyPart> ReadScannedBody(const std::filesystem::path& archive, const NamedLayers& named) {
    int failure = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &failure);
    if (!zip)
        throw std::runtime_error(fmt::format("cannot open the archive {}", archive.string()));
    std::vector<std::string> files;
    for (zip_int64_t index = 0; index < zip_get_num_entries(zip, 0); ++index) {
        zip_stat_t entry;
        if (zip_stat_index(zip, index, 0, &entry) == 0 && std::string_view(entry.name).ends_with(".obj"))
            files.push_back(ReadEntry(zip, index, entry.size));
    }
    zip_close(zip);

    std::vector<ScanMesh> meshes(files.size());
    content::ForEachIndex(files.size(), 0, [&](std::size_t index) {
        meshes[index] = ParseScanMesh(files[index]);
        files[index] = {};
    });
    const ScanOrigin origin = FindScanOrigin(meshes);

    std::vector<BodyPart> parts(meshes.size());
    content::ForEachIndex(meshes.size(), 0, [&](std::size_t index) {
        ScanMesh& mesh = meshes[index];
        for (Vec3& corner : mesh.corners)
            corner = ScanToWorld(corner, origin);
        const std::vector<LayerCode> layers = ScanLayersOf(mesh.name, named);
        parts[index] = {mesh.name, MeshFromOutside(std::move(mesh.corners), std::move(mesh.triangles)),
                        content::LayerColor(layers), layers.empty() ? Other : layers.front()};
    });
    std::erase_if(parts, [](const BodyPart& part) { return !part.mesh; });
    return parts;
}

} // namespace soma::pictures
