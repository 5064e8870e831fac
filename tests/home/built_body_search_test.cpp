// The search of the home screen over the content that the content tool built from the repository's tables: each
// structure that a first-year student looks for is found by its Latin, English and Russian name, on each side, in a
// model that holds it. The content is the folder that SOMA_LESSON_CONTENT names by its absolute path (the built-in
// body, or the scanned one), else build/content of the checkout when the tool has built it there.
#include "engine/io/resources.h"
#include "home/home_search.h"
#include "tests/support/folders.h"
#include "tests/support/services/table_texts.h"
#include "viewer/screen/structure_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace soma {
namespace {

// Returns the folder to test against, or an empty path when there is none, which SetUp turns into
// a skip. The environment comes first, so a run can be pointed at other content even when the
// checkout has its own. A folder named there is returned as it is, without looking for a catalogue
// in it.
std::filesystem::path BuiltContent() {
    // getenv gives null for a variable that is not set. The second test treats one that is set to
    // nothing in the same way, so both go on to the checkout's folder.
    if (const char* named = std::getenv("SOMA_LESSON_CONTENT"); named && *named)
        return named;
    const std::filesystem::path built = SourceFolder() / "build" / "content";
    // The catalogue file is the sign that content was really built. A build folder that holds only
    // other output does not count and gives the empty path.
    return std::filesystem::exists(built / "packages" / "catalogue.json") ? built : std::filesystem::path();
}

// One row of the table below: three texts to type into a search and, derived from the first of
// them, the record or records that must come back. The views point at string literals, so they
// stay valid for the whole run.
struct Sought {
    // Used twice: as a query, and as the name of the record, which is compared in full. It
    // therefore has to match the content to the letter, including the case, whatever a search
    // itself would forgive.
    std::string_view latin;
    // A query only. It may equal the Latin name, as with Pleura, and then the same text is simply
    // searched twice.
    std::string_view english;
    // A query only, like the English name. The record that it must lead to still carries the Latin
    // one.
    std::string_view russian;
    // Each side has its own record, "(r)" and "(l)".
    bool paired;
};

// Both table-driven tests walk these rows, so a new row is checked in the home search and in the
// viewer's. A paired row such as Ovarium stands for "Ovarium (r)" and "Ovarium (l)", which makes
// six checks in each test. An unpaired one such as Uterus makes three. Structures whose Latin name
// already tells the side, such as "Auricula dextra", are single records and so are marked false.
// Marking them true would ask for "Auricula dextra (r)".
constexpr Sought kSought[] = {
    {"Pleura", "Pleura", "Плевра", true},
    {"Pericardium", "Pericardium", "Перикард", false},
    {"Peritoneum", "Peritoneum", "Брюшина", false},
    {"Omentum majus", "Greater omentum", "Большой сальник", false},
    {"Omentum minus", "Lesser omentum", "Малый сальник", false},
    {"Lobus superior pulmonis dextri", "Upper lobe of right lung", "Верхняя доля правого лёгкого", false},
    {"Lobus medius pulmonis dextri", "Middle lobe of right lung", "Средняя доля правого лёгкого", false},
    {"Lobus inferior pulmonis dextri", "Lower lobe of right lung", "Нижняя доля правого лёгкого", false},
    {"Lobus superior pulmonis sinistri", "Upper lobe of left lung", "Верхняя доля левого лёгкого", false},
    {"Lobus inferior pulmonis sinistri", "Lower lobe of left lung", "Нижняя доля левого лёгкого", false},
    {"Bronchus lobaris superior dexter", "Right superior lobar bronchus", "Правый верхнедолевой бронх", false},
    {"Bronchus lobaris medius", "Middle lobar bronchus", "Среднедолевой бронх", false},
    {"Bronchus lobaris inferior dexter", "Right inferior lobar bronchus", "Правый нижнедолевой бронх", false},
    {"Bronchus lobaris superior sinister", "Left superior lobar bronchus", "Левый верхнедолевой бронх", false},
    {"Bronchus lobaris inferior sinister", "Left inferior lobar bronchus", "Левый нижнедолевой бронх", false},
    {"Ductus choledochus", "Bile duct", "Общий желчный проток", false},
    {"Uterus", "Uterus", "Матка", false},
    {"Tuba uterina", "Uterine tube", "Маточная труба", true},
    {"Ovarium", "Ovary", "Яичник", true},
    {"Vagina", "Vagina", "Влагалище", false},
    {"Sulcus centralis", "Central sulcus", "Центральная борозда", true},
    {"Sulcus lateralis", "Lateral sulcus", "Латеральная борозда", true},
    {"Gyrus precentralis", "Precentral gyrus", "Предцентральная извилина", true},
    {"Gyrus postcentralis", "Postcentral gyrus", "Постцентральная извилина", true},
    {"Dura mater cranialis", "Cranial dura mater", "Твёрдая оболочка головного мозга", false},
    {"Arachnoidea mater cranialis", "Cranial arachnoid mater", "Паутинная оболочка головного мозга", false},
    {"Pia mater cranialis", "Cranial pia mater", "Мягкая оболочка головного мозга", false},
    {"Falx cerebri", "Falx cerebri", "Серп большого мозга", false},
    {"Nervus olfactorius", "Olfactory nerve", "Обонятельный нерв", true},
    {"Bulbus olfactorius", "Olfactory bulb", "Обонятельная луковица", true},
    {"Tractus olfactorius", "Olfactory tract", "Обонятельный тракт", true},
    {"Vermis cerebelli", "Vermis of cerebellum", "Червь мозжечка", false},
    {"Pedunculus cerebellaris superior", "Superior cerebellar peduncle", "Верхняя мозжечковая ножка", true},
    {"Pedunculus cerebellaris medius", "Middle cerebellar peduncle", "Средняя мозжечковая ножка", true},
    {"Pedunculus cerebellaris inferior", "Inferior cerebellar peduncle", "Нижняя мозжечковая ножка", true},
    {"Membrana tympanica", "Tympanic membrane", "Барабанная перепонка", true},
    {"Cavitas tympani", "Tympanic cavity", "Барабанная полость", true},
    {"Tuba auditiva", "Auditory tube", "Слуховая труба", true},
    {"Malleus", "Malleus", "Молоточек", true},
    {"Incus", "Incus", "Наковальня", true},
    {"Stapes", "Stapes", "Стремя", true},
    {"Cochlea", "Cochlea", "Улитка", true},
    {"Vestibulum", "Vestibule of inner ear", "Преддверие внутреннего уха", true},
    {"Canales semicirculares", "Semicircular canals", "Полукружные каналы", true},
    {"Cavitas nasi", "Nasal cavity", "Полость носа", false},
    {"Sinus maxillaris", "Maxillary sinus", "Верхнечелюстная пазуха", true},
    {"Sinus frontalis", "Frontal sinus", "Лобная пазуха", true},
    {"Sinus sphenoidalis", "Sphenoidal sinus", "Клиновидная пазуха", true},
    {"Cellulae ethmoidales", "Ethmoidal cells", "Ячейки решётчатой кости", true},
    {"Septum interventriculare", "Interventricular septum", "Межжелудочковая перегородка", false},
    {"Septum interatriale", "Interatrial septum", "Межпредсердная перегородка", false},
    {"Auricula dextra", "Right auricle", "Правое ушко", false},
    {"Auricula sinistra", "Left auricle", "Левое ушко", false},
    {"Sinus sagittalis superior", "Superior sagittal sinus", "Верхний сагиттальный синус", false},
    {"Sinus sagittalis inferior", "Inferior sagittal sinus", "Нижний сагиттальный синус", false},
    {"Sinus rectus", "Straight sinus", "Прямой синус", false},
    {"Confluens sinuum", "Confluence of sinuses", "Сток синусов", false},
    {"Sinus transversus", "Transverse sinus", "Поперечный синус", true},
    {"Sinus sigmoideus", "Sigmoid sinus", "Сигмовидный синус", true},
    {"Sinus cavernosus", "Cavernous sinus", "Пещеристый синус", true},
    {"Sinus petrosus superior", "Superior petrosal sinus", "Верхний каменистый синус", true},
    {"Sinus petrosus inferior", "Inferior petrosal sinus", "Нижний каменистый синус", true},
    {"Ductus thoracicus", "Thoracic duct", "Грудной проток", false},
    {"Cisterna chyli", "Cisterna chyli", "Цистерна грудного протока", false},
    {"Nodi lymphoidei cervicales laterales profundi", "Deep lateral cervical lymph nodes",
     "Глубокие латеральные шейные лимфатические узлы", true},
    {"Nodi lymphoidei submandibulares", "Submandibular lymph nodes", "Поднижнечелюстные лимфатические узлы", true},
    {"Nodi lymphoidei axillares", "Axillary lymph nodes", "Подмышечные лимфатические узлы", true},
    {"Nodi lymphoidei tracheobronchiales", "Tracheobronchial lymph nodes", "Трахеобронхиальные лимфатические узлы",
     false},
    {"Nodi lymphoidei lumbales", "Lumbar lymph nodes", "Поясничные лимфатические узлы", false},
    {"Nodi lymphoidei mesenterici superiores", "Superior mesenteric lymph nodes",
     "Верхние брыжеечные лимфатические узлы", false},
    {"Nodi lymphoidei inguinales superficiales", "Superficial inguinal lymph nodes",
     "Поверхностные паховые лимфатические узлы", true},
    {"Tonsilla palatina", "Palatine tonsil", "Нёбная миндалина", true},
    {"Tonsilla pharyngea", "Pharyngeal tonsil", "Глоточная миндалина", false},
    {"Tonsilla lingualis", "Lingual tonsil", "Язычная миндалина", false},
    {"Capsula articularis humeri", "Capsule of shoulder joint", "Капсула плечевого сустава", true},
    {"Capsula articularis cubiti", "Capsule of elbow joint", "Капсула локтевого сустава", true},
    {"Capsula articularis radiocarpalis", "Capsule of wrist joint", "Капсула лучезапястного сустава", true},
    {"Capsula articularis coxae", "Capsule of hip joint", "Капсула тазобедренного сустава", true},
    {"Capsula articularis genus", "Capsule of knee joint", "Капсула коленного сустава", true},
    {"Capsula articularis talocruralis", "Capsule of ankle joint", "Капсула голеностопного сустава", true},
    {"Ligamentum deltoideum", "Deltoid ligament", "Дельтовидная связка", true},
    {"Ligamentum talofibulare anterius", "Anterior talofibular ligament", "Передняя таранно-малоберцовая связка", true},
    {"Ligamentum calcaneofibulare", "Calcaneofibular ligament", "Пяточно-малоберцовая связка", true},
    {"Ligamentum talofibulare posterius", "Posterior talofibular ligament", "Задняя таранно-малоберцовая связка", true},
    {"Ligamentum longitudinale anterius", "Anterior longitudinal ligament", "Передняя продольная связка", false},
    {"Ligamentum longitudinale posterius", "Posterior longitudinal ligament", "Задняя продольная связка", false},
    {"Ligamenta flava", "Ligamenta flava", "Жёлтые связки", false},
    {"Ligamentum supraspinale", "Supraspinous ligament", "Надостистая связка", false},
    {"Ligamentum nuchae", "Ligamentum nuchae", "Выйная связка", false},
    {"Tendo calcaneus", "Calcaneal tendon", "Пяточное сухожилие", true},
    {"Aponeurosis palmaris", "Palmar aponeurosis", "Ладонный апоневроз", true},
    {"Retinaculum musculorum flexorum manus", "Flexor retinaculum of wrist", "Удерживатель сгибателей кисти", true},
    {"Aponeurosis plantaris", "Plantar aponeurosis", "Подошвенный апоневроз", true},
    {"Retinaculum musculorum extensorum manus", "Extensor retinaculum of wrist", "Удерживатель разгибателей кисти",
     true},
    {"Retinaculum musculorum extensorum superius", "Superior extensor retinaculum", "Верхний удерживатель разгибателей",
     true},
    {"Retinaculum musculorum extensorum inferius", "Inferior extensor retinaculum", "Нижний удерживатель разгибателей",
     true},
    {"Retinaculum musculorum flexorum pedis", "Flexor retinaculum of ankle", "Удерживатель сгибателей стопы", true},
    {"Musculus multifidus", "Multifidus", "Многораздельная мышца", true},
    {"Musculus bulbospongiosus", "Bulbospongiosus", "Луковично-губчатая мышца", false},
    {"Musculus ischiocavernosus", "Ischiocavernosus", "Седалищно-пещеристая мышца", true},
    {"Musculus transversus perinei superficialis", "Superficial transverse perineal muscle",
     "Поверхностная поперечная мышца промежности", true},
    {"Musculus transversus perinei profundus", "Deep transverse perineal muscle",
     "Глубокая поперечная мышца промежности", true},
    {"Rami temporales nervi facialis", "Temporal branches of facial nerve", "Височные ветви лицевого нерва", true},
    {"Rami zygomatici nervi facialis", "Zygomatic branches of facial nerve", "Скуловые ветви лицевого нерва", true},
    {"Rami buccales nervi facialis", "Buccal branches of facial nerve", "Щёчные ветви лицевого нерва", true},
    {"Ramus marginalis mandibulae nervi facialis", "Marginal mandibular branch of facial nerve",
     "Краевая ветвь нижней челюсти лицевого нерва", true},
    {"Ramus colli nervi facialis", "Cervical branch of facial nerve", "Шейная ветвь лицевого нерва", true},
    {"Nervus cutaneus brachii medialis", "Medial cutaneous nerve of arm", "Медиальный кожный нерв плеча", true},
    {"Nervus cutaneus brachii lateralis superior", "Superior lateral cutaneous nerve of arm",
     "Верхний латеральный кожный нерв плеча", true},
    {"Nervus cutaneus antebrachii lateralis", "Lateral cutaneous nerve of forearm",
     "Латеральный кожный нерв предплечья", true},
    {"Nervus cutaneus antebrachii posterior", "Posterior cutaneous nerve of forearm", "Задний кожный нерв предплечья",
     true},
    {"Rami cutanei anteriores nervi femoralis", "Anterior cutaneous branches of femoral nerve",
     "Передние кожные ветви бедренного нерва", true},
    {"Nervus cutaneus surae lateralis", "Lateral sural cutaneous nerve", "Латеральный кожный нерв икры", true},
};

// Landmarks on their hosts: the fissures of the lungs, the recesses and papillae.
constexpr std::string_view kLandmarks[][4] = {
    {"Fissura obliqua", "Oblique fissure", "Косая щель", "Pulmo dexter_Fissura obliqua"},
    {"Fissura obliqua", "Oblique fissure", "Косая щель", "Pulmo sinister_Fissura obliqua"},
    {"Fissura horizontalis", "Horizontal fissure", "Горизонтальная щель", "Pulmo dexter_Fissura horizontalis"},
    {"Cupula pleurae", "Cervical pleura", "Купол плевры", "Pleura (r)_Cupula pleurae"},
    {"Papilla duodeni major", "Major duodenal papilla", "Большой сосочек двенадцатиперстной кишки",
     "Ductus choledochus_Papilla duodeni major"},
    {"Cervix uteri", "Cervix of uterus", "Шейка матки", "Uterus_Cervix uteri"},
};

// Search needs these texts for the rows it returns. The checks read only the payload of a row, so
// the wording here does not decide whether a structure counts as found.
const SearchLabels kLabels{.group = "Structures", .rightSide = ", right", .leftSide = ", left"};

// The test framework creates this fixture anew for each test, so each one looks up the folder and
// loads the search for itself, and no test depends on another having run.
class BuiltBodySearch : public testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp, so nothing is loaded from an empty path, and the framework
        // then leaves out the test body. A checkout without built content thus reports skipped
        // tests, not failed ones.
        if (folder.empty())
            GTEST_SKIP() << "no built content: run soma-content or name it in SOMA_LESSON_CONTENT";
        // Loaded here and not in the member's initializer, because it must come after the check of
        // the folder.
        search = HomeSearch::Load(resources);
    }

    // Whether the query finds the structure in some model.
    testing::AssertionResult Finds(std::string_view query, std::string_view name) const {
        // A row counts when its payload parses as a result key, names exactly this structure and
        // carries a model key. The optional is tested first, so a row of another kind is passed
        // over before its fields are read. The whole name is compared: a hit on "Uterus_Cervix
        // uteri" does not pass for "Uterus". The position among the rows does not matter, so this
        // says nothing about ranking.
        for (const SearchResultRow& row : search.Search(query, kLabels))
            if (const std::optional<SearchResult> result = HomeSearch::ParseResultKey(row.payload);
                result && result->structureName == name && !result->modelKey.empty())
                return testing::AssertionSuccess();
        // The loops make hundreds of checks from one source line, so the message has to name both
        // the query and the record.
        return testing::AssertionFailure() << "'" << query << "' does not find " << name;
    }

    // Must stay above the resources: members are initialized in the order of their declaration,
    // and the next one is built from this path.
    const std::filesystem::path folder = BuiltContent();
    // Constructed even when the folder is empty, since members come to life before SetUp can skip.
    const Resources resources{{folder}};
    // Holds a default-constructed search until SetUp assigns the loaded one.
    HomeSearch search;
};

// Three loops, over rows, records and queries. EXPECT_TRUE lets the run go on after a miss, so one
// run lists all the names that are not found instead of stopping at the first.
TEST_F(BuiltBodySearch, FindsEachStructureByItsLatinEnglishAndRussianNameOnEachSide) {
    for (const Sought& sought : kSought) {
        // A std::string is needed here, because the side is appended to it below.
        const std::string latin(sought.latin);
        // The suffix, with its leading space, is part of the record's name. "Stapes" becomes
        // "Stapes (r)" and "Stapes (l)", while an unpaired name is used as it stands.
        const std::vector<std::string> names =
            sought.paired ? std::vector<std::string>{latin + " (r)", latin + " (l)"} : std::vector<std::string>{latin};
        // The query does not tell the side, so the same text has to bring up both records of a
        // pair. A search that returned only the right one would fail for the left.
        for (const std::string& name : names)
            for (const std::string_view query : {sought.latin, sought.english, sought.russian})
                EXPECT_TRUE(Finds(query, name));
    }
}

// The viewer's own search field looks up the same names by its own search.
TEST_F(BuiltBodySearch, TheViewersSearchFieldFindsEachStructureByItsLatinEnglishAndRussianName) {
    // Declared before the viewer's search, which is constructed with it, and so destroyed after
    // it.
    TableTexts texts;
    // Reads the same resources as the fixture's own search. That one is loaded by SetUp here too
    // but is not asked, so the two searches are checked independently.
    StructureSearch viewer(resources, texts);
    // The counterpart of Finds for payloads of another shape: some text, a separator, then the
    // name of the structure. Here the payload is split by hand, where the home search has
    // ParseResultKey.
    const auto finds = [&](std::string_view query, std::string_view name) -> testing::AssertionResult {
        // The separator must exist and must not come first, so something has to stand before it.
        // Both conditions are needed: npos, the result when there is none, is itself greater than
        // zero. With the separator at index 5, the name starts at index 6 and runs to the end.
        for (const SearchResultRow& row : viewer.Search(query))
            if (const std::size_t split = row.payload.find(StructureSearch::kPayloadSeparator);
                split > 0 && split != row.payload.npos && row.payload.substr(split + 1) == name)
                return testing::AssertionSuccess();
        // The wording differs from that of Finds, so a failure shows which of the two searches
        // missed the name.
        return testing::AssertionFailure() << "the viewer's '" << query << "' does not find " << name;
    };
    // The same rows as in the test of the home search, expanded in the same way. The two
    // expansions have to stay alike, or the searches would be held to different records.
    for (const Sought& sought : kSought) {
        const std::string latin(sought.latin);
        const std::vector<std::string> names =
            sought.paired ? std::vector<std::string>{latin + " (r)", latin + " (l)"} : std::vector<std::string>{latin};
        // All three languages are tried on each record, so a paired row asks the viewer six times.
        for (const std::string& name : names)
            for (const std::string_view query : {sought.latin, sought.english, sought.russian})
                EXPECT_TRUE(finds(query, name));
    }
    // A landmark's record joins its host and its own name with an underscore, while the queries
    // hold only the landmark. "Fissura obliqua" stands in two rows, so each of its names must find
    // the record on the right lung and the one on the left. The binding goes by position, which
    // makes the order of the columns part of the table's meaning.
    for (const auto& [latin, english, russian, name] : kLandmarks)
        for (const std::string_view query : {latin, english, russian})
            EXPECT_TRUE(finds(query, name));
}

// Asks the home search for the landmarks that the viewer's test takes in its last loop. Finds also
// demands a model key, so a landmark that is listed without a model does not pass.
TEST_F(BuiltBodySearch, FindsTheLandmarksOfTheNewStructuresAndOfTheLungs) {
    // Six rows with three queries each give 18 checks. The side of a paired host stands inside the
    // name, as in "Pleura (r)_Cupula pleurae", so no suffix is added here and only the record
    // written in the row is looked for.
    for (const auto& [latin, english, russian, name] : kLandmarks)
        for (const std::string_view query : {latin, english, russian})
            EXPECT_TRUE(Finds(query, name));
}

} // namespace
} // namespace soma
