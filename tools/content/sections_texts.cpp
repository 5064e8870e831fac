// What the cuts of each region show, told three ways: of the bones, of the muscles, and of the vessels and nerves.
// Each text holds for every cut of its region, on either body.
#include "tools/content/sections_texts.h"

namespace soma::content {

namespace {

// One row of the table: a region, one of its variants, and that variant's two texts in both
// languages. The members are views, which stay valid because the rows are built from string
// literals, and those live as long as the program. All six share one type, so the compiler can't
// tell them apart: swapping noteEn and detailRu in a row would still build, and would show Russian
// as the English note. Rows are filled by position, so a new member belongs at the end, or every
// row has to change with it.
struct Told {
    std::string_view region;
    std::string_view variant;
    std::string_view detailEn, noteEn, detailRu, noteRu;
};

// Eighteen rows, three for each of six regions, with the keys spelled as in kSectionRegions. The
// table doesn't check itself against that list, so a region renamed there has to be renamed here
// too. Long texts are split into adjacent literals, which the compiler joins without adding a
// space: "through the " needs its last blank before "cervical vertebrae." follows. A comma between
// such halves would start the next member instead. One text serves a whole region, such as the
// pelvis from 1000 down to 830 mm, so moving a region's limits means reading its texts again.
constexpr Told kTexts[]{
    {"head_neck", "bones",
     "The cuts pass through the vault of the skull, the orbits, the upper jaw and the mandible, then through the "
     "cervical vertebrae.",
     "The brain fills the cranial cavity; lower down, the bodies of the cervical vertebrae lie behind the pharynx.",
     "Срезы проходят через свод черепа, глазницы, верхнюю и нижнюю челюсти, затем через шейные позвонки.",
     "Головной мозг заполняет полость черепа; ниже тела шейных позвонков лежат позади глотки."},
    {"head_neck", "muscles",
     "The masseter and the temporalis flank the jaws; in the neck the sternocleidomastoid crosses each side.",
     "Behind the vertebrae the deep muscles of the neck and the trapezius fill the nape.",
     "Жевательная и височная мышцы лежат по бокам от челюстей; на шее с каждой стороны проходит "
     "грудино-ключично-сосцевидная мышца.",
     "Позади позвонков заднюю область шеи заполняют глубокие мышцы шеи и трапециевидная мышца."},
    {"head_neck", "vessels",
     "On each side of the neck the common and internal carotid arteries run beside the internal jugular vein.",
     "The vertebral arteries climb through the openings of the transverse processes; the spinal cord lies in the "
     "vertebral canal.",
     "С каждой стороны шеи общая и внутренняя сонные артерии идут рядом с внутренней яремной веной.",
     "Позвоночные артерии поднимаются через отверстия поперечных отростков; в позвоночном канале лежит спинной "
     "мозг."},
    {"thorax", "bones",
     "The ribs ring the chest, with the sternum in front and the thoracic vertebrae behind; the upper cuts also hold "
     "the scapulae, the clavicles and the humeri.",
     "Through the shoulders, the head of each humerus lies against the glenoid cavity of its scapula.",
     "Рёбра окружают грудную клетку, спереди грудина, сзади грудные позвонки; в верхних срезах видны также лопатки, "
     "ключицы и плечевые кости.",
     "На уровне плеч головка каждой плечевой кости прилежит к суставной впадине своей лопатки."},
    {"thorax", "muscles",
     "The pectoral muscles cover the front of the chest, the deltoid caps the shoulder, and the trapezius and the "
     "latissimus dorsi cover the back.",
     "The intercostal muscles lie between the ribs; the erector spinae runs in the grooves beside the spinous "
     "processes.",
     "Грудные мышцы покрывают переднюю стенку груди, дельтовидная мышца облегает плечо, трапециевидная и широчайшая "
     "мышцы покрывают спину.",
     "Между рёбрами лежат межрёберные мышцы; мышца, выпрямляющая позвоночник, идёт в желобах рядом с остистыми "
     "отростками."},
    {"thorax", "vessels",
     "The heart and the great vessels fill the middle of the chest; the aorta arches backwards and descends on the "
     "left of the vertebral bodies.",
     "The venae cavae return blood to the right atrium; an intercostal artery, vein and nerve run below each rib.",
     "Сердце и крупные сосуды занимают середину груди; аорта дугой уходит назад и спускается слева от тел "
     "позвонков.",
     "Полые вены возвращают кровь в правое предсердие; под каждым ребром идут межрёберные артерия, вена и нерв."},
    {"abdomen", "bones",
     "Only the lumbar vertebrae and the lowest ribs cross these cuts; beside the trunk lie the forearms with the "
     "radius and the ulna.",
     "The bodies of the lumbar vertebrae are the largest of the spine, since they carry the most weight.",
     "Эти срезы пересекают лишь поясничные позвонки и нижние рёбра; рядом с туловищем лежат предплечья с лучевой и "
     "локтевой костями.",
     "Тела поясничных позвонков самые крупные в позвоночнике, так как несут наибольшую нагрузку."},
    {"abdomen", "muscles",
     "The rectus abdominis runs on each side of the midline in front; the oblique muscles and the transversus "
     "abdominis wrap the flanks.",
     "Behind, the psoas major lies beside the vertebral bodies, with the quadratus lumborum and the erector spinae "
     "behind it.",
     "Прямая мышца живота идёт спереди по обе стороны от средней линии; косые и поперечная мышцы живота охватывают "
     "бока.",
     "Сзади рядом с телами позвонков лежит большая поясничная мышца, а за ней квадратная мышца поясницы и мышца, "
     "выпрямляющая позвоночник."},
    {"abdomen", "vessels",
     "The abdominal aorta runs in front of the vertebrae, a little to the left, and the inferior vena cava to its "
     "right.",
     "The renal arteries and veins reach the kidneys; the lumbar plexus forms within the psoas major.",
     "Брюшная аорта идёт впереди позвонков, немного левее, а нижняя полая вена справа от неё.",
     "Почечные артерии и вены подходят к почкам; поясничное сплетение формируется в толще большой поясничной "
     "мышцы."},
    {"pelvis", "bones",
     "The wings of the ilium, the sacrum and then the hip bones around the acetabulum form the ring of the pelvis.",
     "In the lower cuts the head of each femur sits in its acetabulum, and the pubic bones meet at the symphysis in "
     "front.",
     "Крылья подвздошных костей, крестец, а ниже тазовые кости вокруг вертлужных впадин образуют кольцо таза.",
     "В нижних срезах головка каждой бедренной кости лежит в своей вертлужной впадине, а лобковые кости спереди "
     "соединяются в симфизе."},
    {"pelvis", "muscles",
     "The gluteus maximus, medius and minimus cover the back and the side of the pelvis; the iliacus lines the "
     "iliac fossa.",
     "Lower down, the iliopsoas passes in front of the hip joint and the obturator muscles lie around it.",
     "Большая, средняя и малая ягодичные мышцы покрывают заднюю и боковую поверхности таза; подвздошная мышца "
     "выстилает подвздошную ямку.",
     "Ниже подвздошно-поясничная мышца проходит впереди тазобедренного сустава, а вокруг него лежат запирательные "
     "мышцы."},
    {"pelvis", "vessels",
     "The common iliac arteries and veins divide into their internal and external branches on the walls of the "
     "pelvis.",
     "The sciatic nerve leaves the pelvis below the piriformis; the femoral vessels and nerve pass under the inguinal "
     "ligament.",
     "Общие подвздошные артерии и вены делятся на внутренние и наружные ветви на стенках таза.",
     "Седалищный нерв выходит из таза под грушевидной мышцей; бедренные сосуды и нерв проходят под паховой "
     "связкой."},
    {"thigh", "bones",
     "Each cut holds the shaft of the femur, the longest bone of the body, amid the muscles of the thigh.",
     "Towards the knee the femur widens into its condyles, and the patella lies in front of them.",
     "В каждом срезе видно тело бедренной кости, самой длинной кости тела, среди мышц бедра.",
     "Ближе к колену бедренная кость расширяется в мыщелки, а впереди них лежит надколенник."},
    {"thigh", "muscles",
     "The quadriceps lies in front of the femur, the adductors on its inner side and the hamstrings behind it.",
     "The sartorius crosses the thigh obliquely, from the outer side above to the inner side below.",
     "Четырёхглавая мышца лежит впереди бедренной кости, приводящие мышцы с внутренней стороны, а задние мышцы "
     "бедра позади неё.",
     "Портняжная мышца пересекает бедро косо, сверху снаружи вниз и внутрь."},
    {"thigh", "vessels",
     "The femoral artery and vein run on the inner side of the thigh and pass through the adductor canal.",
     "The sciatic nerve runs behind the femur among the hamstrings and divides above the knee.",
     "Бедренные артерия и вена идут по внутренней стороне бедра и проходят через приводящий канал.",
     "Седалищный нерв идёт позади бедренной кости среди задних мышц бедра и делится выше колена."},
    {"leg_foot", "bones",
     "Below the knee the tibia carries the weight and the fibula lies on its outer side; at the ankle they hold the "
     "talus between them.",
     "The lowest cuts run along the foot: the calcaneus behind, then the tarsal bones, the metatarsals and the "
     "phalanges in front.",
     "Ниже колена вес несёт большеберцовая кость, а малоберцовая лежит снаружи от неё; у голеностопного сустава "
     "между ними находится таранная кость.",
     "Нижние срезы идут вдоль стопы: сзади пяточная кость, затем кости предплюсны, плюсневые кости и фаланги "
     "спереди."},
    {"leg_foot", "muscles",
     "The gastrocnemius and the soleus form the calf behind, and the tibialis anterior and the extensors lie in "
     "front.",
     "Their bellies give way to tendons towards the ankle; the calcaneal tendon inserts on the heel bone.",
     "Икроножная и камбаловидная мышцы образуют икру сзади, а передняя большеберцовая мышца и разгибатели лежат "
     "спереди.",
     "К голеностопному суставу их брюшки переходят в сухожилия; пяточное сухожилие прикрепляется к пяточной кости."},
    {"leg_foot", "vessels",
     "The anterior and posterior tibial arteries run in front of and behind the interosseous membrane.",
     "The tibial nerve runs with the posterior tibial vessels; the common fibular nerve winds round the neck of the "
     "fibula.",
     "Передняя и задняя большеберцовые артерии идут впереди и позади межкостной перепонки.",
     "Большеберцовый нерв идёт вместе с задними большеберцовыми сосудами; общий малоберцовый нерв огибает шейку "
     "малоберцовой кости."},
};

} // namespace

// Walks the table once and appends each row to its region's array, so the rows of a region keep
// the table's order. Indexing with a new key creates a null value, which the first push_back turns
// into an array: the bones row starts head_neck, the muscles row becomes its second entry, and the
// fourth row opens thorax. The three braced pairs become one object because each is a list of two
// that begins with a string. Only a language equal to kRussian gets the Russian texts; every other
// value gets the English ones, without an error. Region keys and ids are not translated.
std::string SectionVariantsJson(std::string_view language) {
    Json regions = Json::object();
    for (const Told& told : kTexts) {
        const bool russian = language == kRussian;
        regions[std::string(told.region)].push_back({
            {"id", told.variant},
            {"detail", russian ? told.detailRu : told.detailEn},
            {"note", russian ? told.noteRu : told.noteEn},
        });
    }
    // By now the tree holds six keys with three entries each. The order bones, muscles, vessels is
    // kept because it sits in arrays; a region is to be looked up by its key, since JSON gives no
    // meaning to the order of an object's members. Starting from Json::object() matters only for
    // an empty table, which would then give an empty object and not null.
    return WriteJsonTree(regions);
}

} // namespace soma::content
