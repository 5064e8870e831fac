/*
 * Turns the meshes of a scan archive into coloured body parts, choosing layers by name.
 * LayersOfMeshNames first builds a lookup from the body's tables; the caller passes it to
 * ReadScannedBody, which asks ScanLayersOf about each mesh. That lookup is only read from then on,
 * so one map can serve the whole archive. Names the tables don't know fall through to an ordered
 * list of words, and a mesh that matches nothing still becomes a part, under the layer Other.
 */
#include "tools/pictures/scanned_body.h"

#include "tools/content/body_models.h"
#include "tools/content/parallel.h"
#include "tools/content/scanned/mesh_names.h"

#include <fmt/format.h>

namespace soma::pictures {

namespace {

using enum LayerCode;

// One entry of the ordered word list. The words must be lower case, as they are compared with a
// lower-case key without any further folding. They match only from the start of a word but may
// stop in the middle of one, so "cerebr" covers both "cerebral" and "cerebrum", while "hypothalam"
// needs its own entry because "thalam" doesn't begin that word.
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

} // namespace

// Enters each mesh name twice, so that ScanLayersOf can try the exact spelling before the looser
// key. try_emplace never overwrites: if two structures list the same mesh, the one earlier in
// body.structures gives the layers.
NamedLayers LayersOfMeshNames(const content::Body& body) {
    NamedLayers named;
    for (const content::Structure& structure : body.structures)
        for (const std::string& mesh : structure.meshes) {
            named.try_emplace(TrimLower(mesh), structure.layers);
            // Does nothing when the key equals the lower-case name just entered, or when an
            // earlier mesh already took that key.
            named.try_emplace(content::MeshNameKey(mesh), structure.layers);
        }
    return named;
}

// Goes from the surest source to the loosest and stops at the first hit. An entry in the tables
// ends the search even if its list of layers is empty, so the words are not tried for it. The
// words give one layer at most, whereas the tables may give several.
std::vector<LayerCode> ScanLayersOf(std::string_view englishName, const NamedLayers& named) {
    if (const auto found = named.find(TrimLower(englishName)); found != named.end())
        return found->second;
    const std::string name = content::MeshNameKey(englishName);
    if (const auto found = named.find(name); found != named.end())
        return found->second;
    // The leading space lets the first word match like the others, since each rule is searched for
    // with a space before it. That space also keeps "bladder" from matching inside "gallbladder".
    const std::string padded = " " + name;
    // Order decides, not the length of the match: "renal artery" meets "arter" long before "renal"
    // and becomes Artery, and "lateral ventricle" must stand ahead of the bare "ventricle", which
    // means Heart. A new general word belongs after the specific ones it would otherwise hide.
    for (const WordRule& rule : kWordRules)
        if (padded.find(fmt::format(" {}", rule.words)) != std::string::npos)
            return {rule.layer};
    return {};
}

// The parts keep the order of the meshes in the archive, less those without triangles.
std::vector<BodyPart> ReadScannedBody(const std::filesystem::path& archive, const NamedLayers& named) {
    std::vector<content::ScanMesh> meshes = content::ReadScanArchive(archive);
    // Has to come before `parts` is sized, because both lists share their indexes from there on.
    std::erase_if(meshes, [](const content::ScanMesh& mesh) { return mesh.triangles.empty(); });
    std::vector<BodyPart> parts(meshes.size());
    // Each call writes just its own slot of the presized vector and takes data only from its own
    // mesh, so the calls need no lock and may finish in any order.
    content::ForEachIndex(meshes.size(), 0, [&](std::size_t index) {
        content::ScanMesh& mesh = meshes[index];
        const std::vector<LayerCode> layers = ScanLayersOf(mesh.name, named);
        // The colour comes from the whole list of layers, but the part keeps only the first of
        // them. The check for an empty list is needed because front() on an empty vector is
        // undefined.
        parts[index] = {
            mesh.name,
            std::make_shared<Mesh>(content::VerticesOf(mesh), std::vector<MeshLevel>{{std::move(mesh.triangles), 0}}),
            content::LayerColor(layers), layers.empty() ? Other : layers.front()};
    });
    return parts;
}

} // namespace soma::pictures
