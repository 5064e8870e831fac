// The card study: each user's progress on the cards, the texts that the backend speaks for a card, their clips, and
// the study file of a language.
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/text/dates.h"
#include "engine/text/text.h"
#include "tools/backend/card_speech.h"
#include "tools/backend/card_store.h"
#include "tools/backend/server_context.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace soma::backend {

namespace {

constexpr std::array<std::string_view, 2> kLanguages{"ru", "en"};
constexpr std::array<std::string_view, 2> kVariants{"name", "about"};
// Must agree with the clip pattern in AddCardRoutes, because ProgressJson builds the addresses
// that clients fetch from it.
constexpr std::string_view kClipRoute = "/cards/clips/";
constexpr std::string_view kClipFolder = "card_clips";
// The voice of "auto" is the card's language's.
constexpr std::string_view kAutoVoice = "auto";
constexpr int kDefaultRate = 150;
constexpr std::size_t kMaxInput = 500;
// Leaves room for the longest id that ReadCard can build: an entry key of 200 bytes with
// "_about_ru" makes 209.
constexpr std::size_t kMaxCardId = 300;

// Ties the last part of a route's path to the status that Act stores.
struct Action {
    std::string_view segment;
    std::string_view status;
};

// The segments are pasted into a route's regular expression, so they must hold no characters
// special to it. The statuses are stored in the rows and sent to clients, so renaming one leaves
// the old word in the rows already saved.
constexpr Action kActions[] = {{"learned", "Learned"}, {"not-learned", "Pending"}, {"set-aside", "SetAside"}};

// One instance serves all the card routes. Its constructor also creates the table, through
// CardStore, so the database must be open by then.
struct CardService {
    ServerContext& context;
    CardStore store;
    CardSpeech speech;

    explicit CardService(ServerContext& context) : context(context), store(context.database, context.clock) {}
};

bool IsOneOf(std::string_view value, std::span<const std::string_view> allowed) {
    return std::ranges::find(allowed, value) != allowed.end();
}

// Takes seconds since the Unix epoch, as CardStore::Put stores them; 0 gives 1970-01-01T00:00:00Z.
std::string FormatTime(std::int64_t seconds) {
    return FormatUtc(std::chrono::system_clock::time_point(std::chrono::seconds(seconds)), "%Y-%m-%dT%H:%M:%SZ");
}

// The address stays empty until the card has a clip, so a client can tell the two cases apart
// without asking for the file.
Json ProgressJson(const CardRow& row) {
    return {{"cardId", row.cardId},
            {"language", row.language},
            {"variant", row.variant},
            {"entryKey", row.entryKey},
            {"status", row.status},
            {"updatedAt", FormatTime(row.updatedAt)},
            {"submittedText", row.submittedText},
            {"audioAddress", row.clip.empty() ? std::string() : std::string(kClipRoute) + row.clip},
            {"rate", row.rate},
            {"voice", row.voice},
            {"extra", row.extra}};
}

// The card that the path and the body name together: its id must be what its entry, variant and language make.
CardRow ReadCard(const httplib::Request& request, const Json& body) {
    // The first group of the route's pattern, so a route that leads here must capture the card's
    // id first.
    const std::string cardId = request.matches[1].str();
    CardRow row{.cardId = cardId,
                .language = RequiredText(body, "language", 8),
                .variant = RequiredText(body, "variant", 16),
                .entryKey = RequiredText(body, "entryKey", 200)};
    if (!IsOneOf(row.language, kLanguages) || !IsOneOf(row.variant, kVariants))
        throw RequestError(400, "The card's language or variant is unknown");
    // The entry key "go", the variant "name" and the language "en" require the id "go_name_en".
    // The check keeps the id, which is the key of the row, from disagreeing with the columns that
    // Progress filters by.
    if (cardId.size() > kMaxCardId || cardId != fmt::format("{}_{}_{}", row.entryKey, row.variant, row.language))
        throw RequestError(400, "The card's id does not fit its entry");
    return row;
}

// Keeps what the user did before with the card.
CardRow Merge(CardService& cards, std::int64_t account, CardRow given) {
    // Put overwrites every column but the key, so a row built from the request alone would wipe
    // the status, text and clip saved earlier. A card without a row yet is taken as given.
    std::optional<CardRow> known = cards.store.Find(account, given.cardId);
    if (!known)
        return given;
    known->language = given.language;
    known->variant = given.variant;
    known->entryKey = given.entryKey;
    return *known;
}

std::filesystem::path ClipFolder(const CardService& cards, std::int64_t account) {
    return cards.context.options.dataFolder / kClipFolder / std::to_string(account);
}

// A clip's name is the backend's own: 32 hexadecimal digits and ".mp3".
bool IsClipName(std::string_view name) {
    // The length is checked first, 32 + 4 = 36, so the part before the extension is exactly the 32
    // digits. A name that passes holds no separator and can be joined to a folder. The empty name
    // of a card without a clip fails, which Submit relies on.
    constexpr std::string_view kExtension = ".mp3";
    if (name.size() != 32 + kExtension.size() || !name.ends_with(kExtension))
        return false;
    return std::ranges::all_of(name.substr(0, 32), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Two digits for each byte, so 16 random bytes give the 32 that IsClipName expects. The loop reads
// unsigned char because a negative value would be written with a minus sign.
std::string HexOf(std::string_view bytes) {
    std::string hex;
    for (const unsigned char byte : bytes)
        hex += fmt::format("{:02x}", byte);
    return hex;
}

// A voice of espeak-ng is letters, digits and a few marks.
bool IsVoiceName(std::string_view voice) {
    // Slashes and dots are left out, so a voice can't be written as a path.
    return !voice.empty() && voice.size() <= 40 && std::ranges::all_of(voice, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '_';
    });
}

void Status(CardService& cards, const httplib::Request& request, httplib::Response& response) {
    RequireAccount(cards.context, request);
    // The first call starts the speech library, and a later one waits while a text is being
    // spoken, because both need the lock in CardSpeech.
    const bool speech = cards.speech.IsReady();
    ReplyJson(response, {{"available", true},
                         {"accountReady", true},
                         {"voiceChosen", true},
                         {"speechReady", speech},
                         {"speechExpected", true},
                         {"canSubmit", speech},
                         {"defaultRate", std::to_string(kDefaultRate)},
                         {"defaultVoice", kAutoVoice},
                         {"version", "1"}});
}

void Progress(CardService& cards, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(cards.context, request);
    const std::string language = QueryText(request, "language", 8);
    const std::string variant = QueryText(request, "group", 16);
    // An empty group is allowed and means both variants; the language has no such default.
    if (!IsOneOf(language, kLanguages) || (!variant.empty() && !IsOneOf(variant, kVariants)))
        throw RequestError(400, "The language or the group is unknown");
    Json list = Json::array();
    for (const CardRow& row : cards.store.Progress(account.id, language, variant))
        list.push_back(ProgressJson(row));
    // Counted before the list is moved into the reply, as its size can't be relied on afterwards.
    const std::size_t total = list.size();
    ReplyJson(response, {{"language", language}, {"cards", std::move(list)}, {"total", total}});
}

void Act(CardService& cards, std::string_view status, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(cards.context, request);
    const Json body = ReadJsonObject(request);
    // A card that has no row yet gets one here, so a user can mark a card without ever submitting
    // a text.
    CardRow row = Merge(cards, account.id, ReadCard(request, body));
    row.status = status;
    ReplyJson(response, {{"progress", ProgressJson(cards.store.Put(account.id, std::move(row)))}});
}

// The fallback serves only for a missing option; one that is present has to be a number from 0 to
// 1.
double OptionNumber(const Json& options, std::string_view name, double fallback) {
    return options.contains(name) ? RequiredNumber(options, name, 0, 1) : fallback;
}

// All checks of the request come before the speech, so a refused one leaves no file behind. The
// clip is written before the row that names it, so a failure to write it leaves the row as it was.
void Submit(CardService& cards, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(cards.context, request);
    const Json body = ReadJsonObject(request);
    CardRow row = Merge(cards, account.id, ReadCard(request, body));
    const std::string input = RequiredText(body, "input", kMaxInput);
    const std::string rate = OptionalText(body, "rate", 8);
    std::string voice = OptionalText(body, "voice", 40);
    if (voice.empty())
        voice = kAutoVoice;
    // Only the settings get the language in place of "auto"; the variable keeps "auto" for the
    // row. A Russian card sent without a voice is spoken by "ru" and stored as "auto".
    SpeechSettings settings{.voice = voice == kAutoVoice ? row.language : voice, .rate = kDefaultRate};
    if (!rate.empty()) {
        int words = 0;
        // The number must use up the whole text: "150" passes, while "150x" leaves a rest and
        // "+150" doesn't parse. The limits are those to which Speak clamps.
        const auto [end, error] = std::from_chars(rate.data(), rate.data() + rate.size(), words);
        if (error != std::errc() || end != rate.data() + rate.size() || words < 80 || words > 450)
            throw RequestError(400, "The rate is a whole number of words a minute from 80 to 450");
        settings.rate = words;
    }
    if (!IsVoiceName(settings.voice))
        throw RequestError(400, "There is no such voice");
    if (body.contains("options") && body["options"].is_object()) {
        const Json& options = body["options"];
        settings.pitch = OptionNumber(options, "pitch", settings.pitch);
        settings.volume = OptionNumber(options, "volume", settings.volume);
        settings.wordGap = OptionNumber(options, "wordGap", settings.wordGap);
        // A value of another type is passed over and the default stays, unlike the numbers above.
        if (options.contains("trimSilence") && options["trimSilence"].is_boolean())
            settings.trimSilence = options["trimSilence"].get<bool>();
    }
    // Half the rate, but not below the least that is accepted: 300 becomes 150, and 150 becomes 80
    // rather than 75. The row keeps the rate as it was sent, not the halved one.
    if (body.contains("slow") && body["slow"].is_boolean() && body["slow"].get<bool>())
        settings.rate = std::max(80, settings.rate / 2);
    // Asked here because Speak throws a plain runtime_error when the library is absent, and the
    // client should get a 503.
    if (!cards.speech.IsReady())
        throw RequestError(503, "Speech is not available on this backend");
    const std::optional<AudioClip> clip = cards.speech.Speak(input, settings);
    if (!clip)
        throw RequestError(400, "There is no such voice");
    const std::filesystem::path folder = ClipFolder(cards, account.id);
    files::CreateFolders(folder);
    // A fresh name gives each recording its own address, so a client that cached the old clip
    // doesn't play it for the new text.
    const std::string name = HexOf(crypto::RandomBytes(16)) + ".mp3";
    files::Replace(folder / name, EncodeAudio(*clip, AudioFormat::Mp3));
    // The clip it replaces is no longer anyone's.
    if (IsClipName(row.clip)) {
        std::error_code ignored;
        // The row still holds the old name here, so this must come before the new one is assigned.
        // A failed removal is ignored: it leaves a stray file but doesn't spoil the new recording.
        std::filesystem::remove(folder / row.clip, ignored);
    }
    row.submittedText = input;
    row.clip = name;
    row.rate = rate;
    row.voice = voice;
    ReplyJson(response, {{"progress", ProgressJson(cards.store.Put(account.id, std::move(row)))}});
}

void Clip(CardService& cards, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(cards.context, request);
    const std::string name = request.matches[1].str();
    // The name is checked before it becomes part of a path, and a row of this account must hold it
    // now. A replaced clip, another user's and a malformed name all get the same 404.
    if (!IsClipName(name) || !cards.store.OwnsClip(account.id, name))
        throw RequestError(404, "There is no such clip");
    const std::optional<std::string> bytes = files::Read(ClipFolder(cards, account.id) / name);
    if (!bytes)
        throw RequestError(404, "There is no such clip");
    // Keeps the browser to the declared audio type instead of guessing one from the bytes.
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(*bytes, "audio/mpeg");
}

// A field of comma-separated values, quoted where it must be.
std::string CsvField(std::string_view value) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(value);
    // Inner quotes are doubled, so say "hi" becomes "say ""hi""".
    return fmt::format("\"{}\"", text::Replace(value, "\"", "\"\""));
}

void StudyFile(CardService& cards, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(cards.context, request);
    const std::string language = QueryText(request, "language", 8);
    if (!IsOneOf(language, kLanguages))
        throw RequestError(400, "The language is unknown");
    std::string file = "card,structure,recording,status,updated,submitted text,voice\r\n";
    for (const CardRow& row : cards.store.Progress(account.id, language)) {
        // A card whose text was submitted before any action has an empty status, which the file
        // shows as "New".
        const std::string_view status = row.status.empty() ? "New" : std::string_view(row.status);
        // The seven values follow the order of the header line. The status and the time go in
        // unquoted because neither holds a comma, a quote or a line break.
        file +=
            fmt::format("{},{},{},{},{},{},{}\r\n", CsvField(row.cardId), CsvField(row.entryKey), CsvField(row.variant),
                        status, FormatTime(row.updatedAt), CsvField(row.submittedText), CsvField(row.voice));
    }
    response.set_header("Content-Disposition", fmt::format("attachment; filename=\"study_{}.csv\"", language));
    response.set_content(file, "text/csv; charset=utf-8");
}

} // namespace

// Each handler holds a share of the one CardService, which therefore lives as long as the last of
// them. The context is held by reference and must outlive them.
void AddCardRoutes(httplib::Server& server, ServerContext& context) {
    const auto cards = std::make_shared<CardService>(context);
    const auto bind = [&context, cards](void (*route)(CardService&, const httplib::Request&, httplib::Response&)) {
        return Guarded(context, [cards, route](const httplib::Request& request, httplib::Response& response) {
            route(*cards, request, response);
        });
    };
    server.Get("/cards/status", bind(Status))
        .Get("/cards/progress", bind(Progress))
        .Get("/cards/study-file", bind(StudyFile))
        .Get(R"(/cards/clips/([^/]+))", bind(Clip))
        .Post(R"(/cards/([^/]+)/text)", bind(Submit));
    // The status is copied into the handler, since the loop's variable is gone by the time a
    // request comes. Its text lives in kActions for the whole run.
    for (const Action& action : kActions)
        server.Post(fmt::format(R"(/cards/([^/]+)/{})", action.segment),
                    Guarded(context, [cards, status = action.status](const httplib::Request& request,
                                                                     httplib::Response& response) {
                        Act(*cards, status, request, response);
                    }));
}

} // namespace soma::backend
