#include "kit/save/save_store.h"

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "kit/save/save_codec.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace kit {

struct PendingValue {
    std::string key;
    SavedValue value;
};

struct SaveStore::FileState {
    SaveFileStatus status = SaveFileStatus::Missing;
    // The document as last folded by the writer. Shared with the writer while it folds and
    // encodes a snapshot, so it is only ever replaced, never changed, while the writer may
    // read it (held files, which the writer never touches, are changed in place).
    std::shared_ptr<json> doc = std::make_shared<json>(json::object());
    // Saves not yet in doc, oldest first: what a save in a frame costs is this push. The
    // writer swaps them into `folding` under the lock and reads them from there without it;
    // a read looks in pending, then folding, then doc, so it always finds the latest save.
    std::vector<PendingValue> pending;
    std::vector<PendingValue> folding;
    // What the next write of this file uses (the settings of the latest save).
    bool encrypt = true;
    std::string password;
    // Cached derived key and the password it belongs to.
    std::optional<SaveFileKey> key;
    std::string keyPassword;
    bool dirty = false;
    bool writing = false;
    bool writeFailing = false; // logs a run of failures once, not once per save
    // The file exists but could not be read (or not moved aside): nothing is written over it.
    bool held = false;
    std::chrono::steady_clock::time_point retryAt{};
    std::chrono::milliseconds retryDelay{0};
    std::uint64_t attemptedFlush = 0; // the flush request the latest write attempt answered
};

namespace {

// ---- value <-> JSON ---------------------------------------------------------------------------

// JSON has no NaN or infinity: keep them as words so they survive a round trip.
json floatToJson(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

std::optional<float> floatFromJson(const json& j) {
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

template <std::size_t N>
std::optional<std::array<float, N>> floatsFromJson(const json& j) {
    if (!j.is_array() || j.size() != N) return std::nullopt;
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        auto f = floatFromJson(j[i]);
        if (!f) return std::nullopt;
        out[i] = *f;
    }
    return out;
}

json vec3ToJson(const glm::vec3& v) { return json::array({floatToJson(v.x), floatToJson(v.y), floatToJson(v.z)}); }

std::optional<glm::vec3> vec3FromJson(const json& j) {
    auto a = floatsFromJson<3>(j);
    if (!a) return std::nullopt;
    return glm::vec3((*a)[0], (*a)[1], (*a)[2]);
}

template <typename T>
struct ValueCodec;

template <>
struct ValueCodec<std::int32_t> {
    static constexpr const char* kType = "int";
    static json toJson(std::int32_t v) { return v; }
    static std::optional<std::int32_t> fromJson(const json& j) {
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
            return static_cast<std::int32_t>(u);
        }
        if (!j.is_number_integer()) return std::nullopt;
        auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
};

template <>
struct ValueCodec<bool> {
    static constexpr const char* kType = "bool";
    static json toJson(bool v) { return v; }
    static std::optional<bool> fromJson(const json& j) {
        if (!j.is_boolean()) return std::nullopt;
        return j.get<bool>();
    }
};

template <>
struct ValueCodec<float> {
    static constexpr const char* kType = "float";
    static json toJson(float v) { return floatToJson(v); }
    static std::optional<float> fromJson(const json& j) { return floatFromJson(j); }
};

template <>
struct ValueCodec<std::string> {
    static constexpr const char* kType = "string";
    static json toJson(const std::string& v) { return v; }
    static std::optional<std::string> fromJson(const json& j) {
        if (!j.is_string()) return std::nullopt; // a stored null is not a string
        return j.get<std::string>();
    }
};

template <>
struct ValueCodec<std::optional<std::string>> {
    static constexpr const char* kType = "string";
    static json toJson(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
    static std::optional<std::optional<std::string>> fromJson(const json& j) {
        if (j.is_null()) return std::optional<std::string>{};
        if (!j.is_string()) return std::nullopt;
        return std::optional<std::string>(j.get<std::string>());
    }
};

template <>
struct ValueCodec<DateTime> {
    static constexpr const char* kType = "datetime";
    static json toJson(const DateTime& v) { return v.toString(); }
    static std::optional<DateTime> fromJson(const json& j) {
        if (!j.is_string()) return std::nullopt;
        return DateTime::parse(j.get_ref<const std::string&>());
    }
};

template <>
struct ValueCodec<glm::vec3> {
    static constexpr const char* kType = "vec3";
    static json toJson(const glm::vec3& v) { return vec3ToJson(v); }
    static std::optional<glm::vec3> fromJson(const json& j) { return vec3FromJson(j); }
};

template <>
struct ValueCodec<StringGrid> {
    static constexpr const char* kType = "stringgrid";
    static json toJson(const StringGrid& v) { return v; }
    // A table survives a few bad cells: a row that is not a list reads as an empty row and a
    // cell that is not text as "", so callers can keep every sound part of a long table.
    static std::optional<StringGrid> fromJson(const json& j) {
        if (!j.is_array()) return std::nullopt;
        StringGrid grid;
        grid.reserve(j.size());
        int unsound = 0;
        for (const auto& row : j) {
            auto& out = grid.emplace_back();
            if (!row.is_array()) {
                ++unsound;
                continue;
            }
            for (const auto& cell : row) {
                if (cell.is_string()) {
                    out.push_back(cell.get<std::string>());
                } else {
                    out.emplace_back();
                    ++unsound;
                }
            }
        }
        if (unsound > 0)
            engine::Log::error("SaveStore: a saved table has " + std::to_string(unsound) +
                               " rows or cells that are not text; they read as empty");
        return grid;
    }
};

template <>
struct ValueCodec<TransformRecord> {
    static constexpr const char* kType = "transform";
    static json toJson(const TransformRecord& v) {
        const glm::quat& q = v.rotation;
        return json{{"position", vec3ToJson(v.position)},
                    {"rotation", json::array({floatToJson(q.w), floatToJson(q.x), floatToJson(q.y), floatToJson(q.z)})},
                    {"scale", vec3ToJson(v.scale)}};
    }
    static std::optional<TransformRecord> fromJson(const json& j) {
        if (!j.is_object() || !j.contains("position") || !j.contains("rotation") || !j.contains("scale"))
            return std::nullopt;
        auto position = vec3FromJson(j["position"]);
        auto rotation = floatsFromJson<4>(j["rotation"]);
        auto scale = vec3FromJson(j["scale"]);
        if (!position || !rotation || !scale) return std::nullopt;
        TransformRecord t;
        t.position = *position;
        t.rotation = glm::quat((*rotation)[0], (*rotation)[1], (*rotation)[2], (*rotation)[3]);
        t.scale = *scale;
        return t;
    }
};

json entryOf(const SavedValue& value) {
    return std::visit(
        [](const auto& v) {
            using Codec = ValueCodec<std::decay_t<decltype(v)>>;
            return json{{"type", Codec::kType}, {"value", Codec::toJson(v)}};
        },
        value);
}

void foldInto(json& doc, const std::vector<PendingValue>& values) {
    for (const PendingValue& p : values) doc[p.key] = entryOf(p.value);
}

// The latest of the values saved under key, newest last in the list.
template <typename Values> // const or not
auto* latestIn(Values& values, std::string_view key) {
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (it->key == key) return &*it;
    return decltype(&*values.rbegin()){nullptr};
}

// Beyond this many unfolded saves of one file (a writer held back by retries while a tool saves
// in a loop), a save of a key already pending replaces that value, so the list stays bounded by
// the file's keys.
constexpr std::size_t kPendingBeforeReplacing = 256;

// ---- files ------------------------------------------------------------------------------------

// Relative, inside the folder, naming a file. "a/../b" is fine, "a/../../b" is not.
std::optional<std::string> normalizeRelative(std::string_view raw) {
    if (raw.empty() || raw.find('\0') != std::string_view::npos) return std::nullopt;
    const fs::path path(raw);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return std::nullopt;
    const fs::path norm = path.lexically_normal();
    if (norm.empty() || !norm.has_filename() || norm == ".") return std::nullopt;
    for (const auto& part : norm)
        if (part == "..") return std::nullopt;
    return norm.generic_string();
}

std::string stampForFileName() {
    const DateTime t = DateTime::now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

enum class ReadResult { Ok, Missing, Failed, TooLarge };

// Far above any save this game writes; a bigger file is not one of ours.
constexpr std::size_t kMaxSaveFileBytes = 16u << 20;

ReadResult readWholeFile(const fs::path& path, std::vector<unsigned char>& out, std::string& error) {
    // O_NONBLOCK: a FIFO planted under a save's name must not hang the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    out.clear();
    unsigned char buf[16384];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
        if (out.size() > kMaxSaveFileBytes) {
            error = "too large for a save file";
            ::close(fd);
            return ReadResult::TooLarge;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

// The decrypted body must be {key: {"type": string, "value": any}}.
bool wellFormedDocument(const json& doc) {
    if (!doc.is_object()) return false;
    for (const auto& [key, entry] : doc.items()) {
        if (!entry.is_object() || !entry.contains("value")) return false;
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) return false;
    }
    return true;
}

std::string quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    out.append(s);
    out.push_back('"');
    return out;
}

} // namespace

// ---- store ------------------------------------------------------------------------------------

SaveStore::SaveStore(fs::path dataDir, SaveStoreOptions options)
    : m_dataDir(std::move(dataDir)), m_options(std::move(options)) {
    m_defaultSettings = SaveSettings{m_options.defaultFile, true, m_options.defaultPassword};
    if (!m_options.inspectOnly) {
        // Temp files of writes a crash cut short; the files they were to replace are whole.
        if (const int removed = engine::removeStaleTempFiles(m_dataDir, true, ".es3"); removed > 0)
            engine::Log::info("SaveStore: removed " + std::to_string(removed) + " temp file(s) left by an interrupted write");
        m_writer = std::thread([this] { writerLoop(); });
    }
}

SaveStore::~SaveStore() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        ++m_flushRequest; // one last try of every pending write
    }
    m_work.notify_one();
    // The writer drains every dirty file before it leaves.
    if (m_writer.joinable()) m_writer.join();
}

SaveStore::FileState* SaveStore::fileFor(std::string_view path, const SaveSettings& settings,
                                         std::string* normalized) {
    // Callers name a file the same way every time: a known key is already a checked path.
    if (auto known = m_files.find(path); known != m_files.end()) {
        if (normalized) *normalized = known->first;
        return known->second.get();
    }
    auto rel = normalizeRelative(path);
    if (!rel) {
        engine::Log::error("SaveStore: refused save path " + quoted(path) + " (must stay inside the data folder)");
        return nullptr;
    }
    auto it = m_files.find(*rel);
    if (it == m_files.end()) {
        auto state = std::make_unique<FileState>();
        loadFile(*rel, *state, settings);
        it = m_files.emplace(*rel, std::move(state)).first;
    }
    if (normalized) *normalized = *rel;
    return it->second.get();
}

void SaveStore::loadFile(const std::string& relPath, FileState& state, const SaveSettings& settings) {
    state.encrypt = settings.encrypt;
    state.password = settings.password;
    std::vector<unsigned char> bytes;
    std::string error;
    switch (readWholeFile(m_dataDir / relPath, bytes, error)) {
    case ReadResult::Missing:
        state.status = SaveFileStatus::Missing;
        return;
    case ReadResult::Failed: {
        // Not proven damaged, so it is neither moved nor written over: the game runs on
        // defaults and the file stays as the player left it.
        state.status = SaveFileStatus::Unreadable;
        state.held = true;
        engine::Log::error("SaveStore: cannot read " + relPath + ": " + error +
                           "; it is kept as it is and nothing is saved over it");
        m_notices.push_back(DamagedFile{relPath, "", "cannot be read: " + error, true});
        return;
    }
    case ReadResult::TooLarge:
        reportDamage(relPath, state, error);
        return;
    case ReadResult::Ok:
        break;
    }
    SaveCodec::Decoded decoded = SaveCodec::decode(bytes, settings.password, settings.encrypt, relPath);
    if (!decoded.ok) {
        reportDamage(relPath, state, decoded.reason);
        return;
    }
    json doc = json::parse(decoded.body, nullptr, /*allow_exceptions=*/false);
    if (!wellFormedDocument(doc)) {
        reportDamage(relPath, state, "content is not a save document");
        return;
    }
    *state.doc = std::move(doc);
    state.status = SaveFileStatus::Ok;
    if (decoded.unbound && !m_options.inspectOnly) {
        // An older file, read once: written again at once in the form bound to its name.
        engine::Log::info("SaveStore: " + relPath + " is in the older format; rewriting it");
        state.dirty = true;
        m_writerAsleep = false;
        m_work.notify_one(); // files are read when first used (a start, a load), not in a frame's save
    }
    if (decoded.key) {
        state.key = std::move(decoded.key);
        state.keyPassword = settings.password;
    }
}

void SaveStore::reportDamage(const std::string& relPath, FileState& state, const std::string& reason) {
    state.status = SaveFileStatus::Damaged;
    state.doc = std::make_shared<json>(json::object());
    DamagedFile notice{relPath, "", reason};
    if (!m_options.inspectOnly) {
        // Keep the bytes for a later look, out of the way of the fresh file the game will write.
        std::string aside = relPath + ".damaged-" + stampForFileName();
        std::error_code ec;
        for (int n = 2; fs::exists(m_dataDir / aside, ec); ++n)
            aside = relPath + ".damaged-" + stampForFileName() + "-" + std::to_string(n);
        fs::rename(m_dataDir / relPath, m_dataDir / aside, ec);
        if (ec) {
            engine::Log::error("SaveStore: could not move damaged " + relPath + " aside: " + ec.message());
            // Still the only copy of whatever it holds: never write over it.
            state.held = true;
            notice.keptInPlace = true;
        } else {
            notice.movedTo = aside;
        }
    }
    engine::Log::error("SaveStore: save file " + relPath + " is damaged (" + reason + ")" +
                       (notice.movedTo.empty() ? std::string() : ", moved to " + notice.movedTo) +
                       (m_options.inspectOnly ? std::string() : "; starting from defaults"));
    m_notices.push_back(std::move(notice));
}

bool SaveStore::keyExists(std::string_view key, const SaveSettings& settings) {
    std::lock_guard lock(m_mutex);
    FileState* state = fileFor(settings.path, settings, nullptr);
    return state && (latestIn(state->pending, key) || latestIn(state->folding, key) || state->doc->contains(key));
}

std::optional<json> SaveStore::fetchValue(std::string_view key, const char* typeName, const SaveSettings& settings,
                                          std::string* file) {
    std::lock_guard lock(m_mutex);
    FileState* state = fileFor(settings.path, settings, file);
    if (!state) return std::nullopt;
    // A value not folded yet reads as it will once it is in the document.
    std::optional<json> unfolded;
    const PendingValue* latest = latestIn(state->pending, key);
    if (!latest) latest = latestIn(state->folding, key);
    if (latest) unfolded = entryOf(latest->value);
    const json* entry = nullptr;
    if (unfolded) {
        entry = &*unfolded;
    } else if (auto it = state->doc->find(key); it != state->doc->end()) {
        entry = &*it;
    } else {
        engine::Log::error("SaveStore: key " + quoted(key) + " not found in " + *file);
        return std::nullopt;
    }
    const std::string& stored = (*entry)["type"].get_ref<const std::string&>();
    if (stored != typeName) {
        engine::Log::error("SaveStore: key " + quoted(key) + " in " + *file + " holds " + stored + ", not " +
                           typeName);
        return std::nullopt;
    }
    return (*entry)["value"];
}

bool SaveStore::storeValue(std::string_view key, SavedValue value, const SaveSettings& settings) {
    if (m_options.inspectOnly) {
        engine::Log::error("SaveStore: refused to save " + quoted(key) + " (inspect mode)");
        return false;
    }
    if (key.empty()) {
        engine::Log::error("SaveStore: refused to save under an empty key");
        return false;
    }
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        FileState* state = fileFor(settings.path, settings, nullptr);
        if (!state) return false;
        if (state->held) {
            // Never written, so never folded by the writer: the value goes into the document here.
            if (state->doc.use_count() > 1) state->doc = std::make_shared<json>(*state->doc);
            (*state->doc)[std::string(key)] = entryOf(value);
        } else if (PendingValue* same =
                       state->pending.size() >= kPendingBeforeReplacing ? latestIn(state->pending, key) : nullptr) {
            same->value = std::move(value);
        } else {
            state->pending.push_back(PendingValue{std::string(key), std::move(value)});
        }
        if (state->status == SaveFileStatus::Missing) state->status = SaveFileStatus::Ok;
        state->encrypt = settings.encrypt;
        state->password = settings.password;
        state->dirty = true;
        // Held files keep their values in memory only; the caller's write still "succeeds"
        // for this run, as with any other value read from memory.
        wake = std::exchange(m_writerAsleep, false); // one wake serves every save until it runs
    }
    if (wake) m_work.notify_one();
    return true;
}

template <SaveValue T>
std::optional<T> SaveStore::load(std::string_view key, const SaveSettings& settings) {
    using Codec = ValueCodec<T>;
    std::string file;
    std::optional<json> value = fetchValue(key, Codec::kType, settings, &file);
    if (!value) return std::nullopt;
    std::optional<T> out = Codec::fromJson(*value);
    if (!out) {
        engine::Log::error("SaveStore: key " + quoted(key) + " in " + file + " has a malformed " + Codec::kType +
                           " value");
    }
    return out;
}

template <SaveValue T>
bool SaveStore::save(std::string_view key, const T& value, const SaveSettings& settings) {
    return storeValue(key, SavedValue(std::in_place_type<T>, value), settings);
}

template <SaveValue T>
const char* saveTypeName() {
    return ValueCodec<T>::kType;
}

template <SaveValue T>
std::string saveValueText(const T& value) {
    return json(ValueCodec<T>::toJson(value)).dump(-1, ' ', false, json::error_handler_t::replace);
}

#define VELMORA_SAVE_VALUE_TYPE(T)                                                                           \
    template const char* saveTypeName<T>();                                                                  \
    template std::string saveValueText<T>(const T&);                                                         \
    template std::optional<T> SaveStore::load<T>(std::string_view, const SaveSettings&);                     \
    template bool SaveStore::save<T>(std::string_view, const T&, const SaveSettings&);
VELMORA_SAVE_VALUE_TYPE(std::int32_t)
VELMORA_SAVE_VALUE_TYPE(bool)
VELMORA_SAVE_VALUE_TYPE(float)
VELMORA_SAVE_VALUE_TYPE(std::string)
VELMORA_SAVE_VALUE_TYPE(std::optional<std::string>)
VELMORA_SAVE_VALUE_TYPE(DateTime)
VELMORA_SAVE_VALUE_TYPE(glm::vec3)
VELMORA_SAVE_VALUE_TYPE(StringGrid)
VELMORA_SAVE_VALUE_TYPE(TransformRecord)
#undef VELMORA_SAVE_VALUE_TYPE

bool SaveStore::deleteFile(std::string_view path) {
    if (m_options.inspectOnly) {
        engine::Log::error("SaveStore: refused to delete " + quoted(path) + " (inspect mode)");
        return false;
    }
    auto rel = normalizeRelative(path);
    if (!rel) {
        engine::Log::error("SaveStore: refused save path " + quoted(path) + " (must stay inside the data folder)");
        return false;
    }
    std::unique_lock lock(m_mutex);
    auto it = m_files.find(*rel);
    if (it != m_files.end()) {
        // Drop a queued write, wait out one in progress: nothing of this file reaches disk after us.
        FileState* state = it->second.get();
        state->dirty = false;
        m_progress.wait(lock, [state] { return !state->writing; });
        m_files.erase(*rel);
    }
    std::error_code ec;
    fs::remove(m_dataDir / *rel, ec);
    if (ec) {
        engine::Log::error("SaveStore: could not delete " + *rel + ": " + ec.message());
        return false;
    }
    return true;
}

bool SaveStore::flushDoneLocked(std::uint64_t request) const {
    return std::all_of(m_files.begin(), m_files.end(), [request](const auto& entry) {
        const FileState& f = *entry.second;
        return !f.writing && (!f.dirty || f.held || f.attemptedFlush >= request);
    });
}

bool SaveStore::flush() {
    std::unique_lock lock(m_mutex);
    if (m_options.inspectOnly) return true;
    const std::uint64_t request = ++m_flushRequest;
    m_work.notify_one();
    m_progress.wait(lock, [this, request] { return flushDoneLocked(request); });
    // A held file's values never landed either.
    return std::none_of(m_files.begin(), m_files.end(), [](const auto& e) { return e.second->dirty; });
}

std::vector<std::string> SaveStore::pendingFiles() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& [path, state] : m_files)
        if (state->dirty || state->writing) out.push_back(path);
    return out;
}

void SaveStore::writerLoop() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_mutex);
    Clock::time_point lastWrite = Clock::now();
    while (true) {
        // Due: a new write, a retry whose wait is over, or any pending write a flush asked for.
        const Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> nextRetry;
        auto dirty = m_files.end();
        for (auto it = m_files.begin(); it != m_files.end(); ++it) {
            const FileState& f = *it->second;
            if (!f.dirty || f.held) continue;
            if (!f.writeFailing || now >= f.retryAt || f.attemptedFlush < m_flushRequest) {
                dirty = it;
                break;
            }
            if (!nextRetry || f.retryAt < *nextRetry) nextRetry = f.retryAt;
        }
        if (dirty == m_files.end()) {
            if (m_stop) return;
            const bool polling = m_options.writerPoll.count() > 0 && now - lastWrite < m_options.writerPollFor;
            if (polling) {
                // Saves keep coming: look again soon rather than be woken by one of them.
                const Clock::time_point look = now + m_options.writerPoll;
                m_work.wait_until(lock, nextRetry ? std::min(*nextRetry, look) : look);
                continue;
            }
            m_writerAsleep = true;
            if (nextRetry)
                m_work.wait_until(lock, *nextRetry);
            else
                m_work.wait(lock);
            m_writerAsleep = false;
            continue;
        }
        const std::string relPath = dirty->first;
        FileState& state = *dirty->second; // stays alive: deleteFile waits while writing is set
        state.dirty = false;
        state.writing = true;
        state.attemptedFlush = m_flushRequest;
        // Snapshot of the latest state; saves made while we write mark the file dirty again.
        std::shared_ptr<const json> doc = state.doc;
        state.pending.swap(state.folding); // folding was empty: emptied after the last fold
        const bool fold = !state.folding.empty();
        const bool encrypt = state.encrypt;
        const std::string password = state.password;
        std::optional<SaveFileKey> key;
        if (encrypt && state.key && state.keyPassword == password) key = state.key;
        lock.unlock();

        bool derived = false;
        std::string error;
        std::optional<std::vector<unsigned char>> bytes;
        std::shared_ptr<json> folded;
        if (fold) {
            // Reads on the main thread see the same values in folding until the new document
            // replaces the old one below.
            folded = std::make_shared<json>(*doc);
            foldInto(*folded, state.folding);
        }
        // Invalid UTF-8 in a string must not take the writer down.
        const std::string body = (fold ? *folded : *doc).dump(-1, ' ', false, json::error_handler_t::replace);
        {
            // Let go under the lock, so a save to a held file that then finds the document
            // unshared changes it in place only after this thread has stopped reading it.
            std::lock_guard release(m_mutex);
            doc.reset();
            if (fold) {
                // Kept whether or not the write lands: a retry writes this (and any later saves).
                state.doc = std::move(folded);
                state.folding.clear();
            }
        }
        if (encrypt) {
            if (!key) {
                // New file or new password: a fresh salt, derived once and kept for the file's life.
                key = SaveCodec::newKey(password, m_options.kdfIterations);
                derived = key.has_value();
            }
            if (key) bytes = SaveCodec::encodeEncrypted(body, *key, relPath);
        } else {
            bytes = SaveCodec::encodePlain(body, relPath);
        }
        bool ok = false;
        if (!bytes)
            error = "encoding failed";
        else
            ok = engine::writeFileAtomically(m_dataDir / relPath, *bytes, &error);
        if (ok && m_options.logLandedWrites) engine::Log::info("SaveStore: saved " + relPath + " " + body);

        lock.lock();
        lastWrite = Clock::now();
        state.writing = false;
        if (derived && state.password == password) {
            state.key = std::move(key);
            state.keyPassword = password;
        }
        if (!ok && !state.writeFailing)
            engine::Log::error("SaveStore: could not write " + relPath + " (" + error +
                               "); the previous file is kept and the write is retried");
        else if (ok && state.writeFailing)
            engine::Log::info("SaveStore: " + relPath + " written again");
        state.writeFailing = !ok;
        if (ok) {
            state.status = SaveFileStatus::Ok;
            state.retryDelay = std::chrono::milliseconds(0);
        } else {
            // Still pending (a delete waiting for this attempt drops the whole state next).
            state.dirty = true;
            state.retryDelay = state.retryDelay.count() == 0 ? m_options.retryFirst
                                                             : std::min(state.retryDelay * 2, m_options.retryMax);
            state.retryAt = Clock::now() + state.retryDelay;
        }
        m_progress.notify_all();
    }
}

std::vector<std::string> SaveStore::listFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    fs::recursive_directory_iterator it(m_dataDir, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_regular_file(typeEc) && it->path().extension() == ".es3")
            out.push_back(it->path().lexically_relative(m_dataDir).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<DamagedFile> SaveStore::takeDamageNotices() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_notices, {});
}

SaveFileStatus SaveStore::status(const SaveSettings& settings) {
    std::lock_guard lock(m_mutex);
    FileState* state = fileFor(settings.path, settings, nullptr);
    return state ? state->status : SaveFileStatus::Refused;
}

std::optional<json> SaveStore::document(const SaveSettings& settings) {
    std::lock_guard lock(m_mutex);
    FileState* state = fileFor(settings.path, settings, nullptr);
    if (!state || state->status != SaveFileStatus::Ok) return std::nullopt;
    json doc = *state->doc;
    foldInto(doc, state->folding);
    foldInto(doc, state->pending);
    return doc;
}

} // namespace kit
