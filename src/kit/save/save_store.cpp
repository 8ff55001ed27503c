#include "kit/save/save_store.h"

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

struct SaveStore::FileState {
    SaveFileStatus status = SaveFileStatus::Missing;
    json doc = json::object();
    // What the next write of this file uses (the settings of the latest save).
    bool encrypt = true;
    std::string password;
    // Cached derived key and the password it belongs to.
    std::optional<SaveFileKey> key;
    std::string keyPassword;
    bool dirty = false;
    bool writing = false;
    bool writeFailing = false; // logs a run of failures once, not once per save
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

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// temp + fsync + rename + fsync(dir): a crash leaves the old or the new file, never a torn one.
bool writeFileAtomically(const fs::path& target, const std::vector<unsigned char>& bytes, std::string& error) {
    std::error_code ec;
    const fs::path dir = target.parent_path();
    fs::create_directories(dir, ec);
    const fs::path tmp = fs::path(target.string() + ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot create temp file: ") + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    if (!ok) error = std::string("write failed: ") + std::strerror(errno);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = std::string("fsync failed: ") + std::strerror(errno);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::string("close failed: ") + std::strerror(errno);
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = std::string("rename failed: ") + std::strerror(errno);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readWholeFile(const fs::path& path, std::vector<unsigned char>& out, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    if (!m_options.inspectOnly) m_writer = std::thread([this] { writerLoop(); });
}

SaveStore::~SaveStore() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // The writer drains every dirty file before it leaves.
    if (m_writer.joinable()) m_writer.join();
}

SaveStore::FileState* SaveStore::fileFor(std::string_view path, const SaveSettings& settings,
                                         std::string* normalized) {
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
    case ReadResult::Failed:
        // Not proven damaged, so it is not moved; the game runs on defaults.
        state.status = SaveFileStatus::Unreadable;
        engine::Log::error("SaveStore: cannot read " + relPath + ": " + error);
        return;
    case ReadResult::Ok:
        break;
    }
    SaveCodec::Decoded decoded = SaveCodec::decode(bytes, settings.password);
    if (!decoded.ok) {
        reportDamage(relPath, state, decoded.reason);
        return;
    }
    json doc = json::parse(decoded.body, nullptr, /*allow_exceptions=*/false);
    if (!wellFormedDocument(doc)) {
        reportDamage(relPath, state, "content is not a save document");
        return;
    }
    state.doc = std::move(doc);
    state.status = SaveFileStatus::Ok;
    if (decoded.key) {
        state.key = std::move(decoded.key);
        state.keyPassword = settings.password;
    }
}

void SaveStore::reportDamage(const std::string& relPath, FileState& state, const std::string& reason) {
    state.status = SaveFileStatus::Damaged;
    state.doc = json::object();
    DamagedFile notice{relPath, "", reason};
    if (!m_options.inspectOnly) {
        // Keep the bytes for a later look, out of the way of the fresh file the game will write.
        std::string aside = relPath + ".damaged-" + stampForFileName();
        std::error_code ec;
        for (int n = 2; fs::exists(m_dataDir / aside, ec); ++n)
            aside = relPath + ".damaged-" + stampForFileName() + "-" + std::to_string(n);
        fs::rename(m_dataDir / relPath, m_dataDir / aside, ec);
        if (ec)
            engine::Log::error("SaveStore: could not move damaged " + relPath + " aside: " + ec.message());
        else
            notice.movedTo = aside;
    }
    engine::Log::error("SaveStore: save file " + relPath + " is damaged (" + reason + ")" +
                       (notice.movedTo.empty() ? std::string() : ", moved to " + notice.movedTo) +
                       (m_options.inspectOnly ? std::string() : "; starting from defaults"));
    m_notices.push_back(std::move(notice));
}

bool SaveStore::keyExists(std::string_view key, const SaveSettings& settings) {
    std::lock_guard lock(m_mutex);
    FileState* state = fileFor(settings.path, settings, nullptr);
    return state && state->doc.contains(key);
}

std::optional<json> SaveStore::fetchValue(std::string_view key, const char* typeName, const SaveSettings& settings,
                                          std::string* file) {
    std::lock_guard lock(m_mutex);
    FileState* state = fileFor(settings.path, settings, file);
    if (!state) return std::nullopt;
    auto it = state->doc.find(key);
    if (it == state->doc.end()) {
        engine::Log::error("SaveStore: key " + quoted(key) + " not found in " + *file);
        return std::nullopt;
    }
    const std::string& stored = (*it)["type"].get_ref<const std::string&>();
    if (stored != typeName) {
        engine::Log::error("SaveStore: key " + quoted(key) + " in " + *file + " holds " + stored + ", not " +
                           typeName);
        return std::nullopt;
    }
    return (*it)["value"];
}

bool SaveStore::storeValue(std::string_view key, json entry, const SaveSettings& settings) {
    if (m_options.inspectOnly) {
        engine::Log::error("SaveStore: refused to save " + quoted(key) + " (inspect mode)");
        return false;
    }
    if (key.empty()) {
        engine::Log::error("SaveStore: refused to save under an empty key");
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        FileState* state = fileFor(settings.path, settings, nullptr);
        if (!state) return false;
        state->doc[std::string(key)] = std::move(entry);
        if (state->status == SaveFileStatus::Missing) state->status = SaveFileStatus::Ok;
        state->encrypt = settings.encrypt;
        state->password = settings.password;
        state->dirty = true;
    }
    m_changed.notify_all();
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
    using Codec = ValueCodec<T>;
    return storeValue(key, json{{"type", Codec::kType}, {"value", Codec::toJson(value)}}, settings);
}

#define VELMORA_SAVE_VALUE_TYPE(T)                                                                           \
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
        m_changed.wait(lock, [state] { return !state->writing; });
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

bool SaveStore::anyPendingLocked() const {
    return std::any_of(m_files.begin(), m_files.end(),
                       [](const auto& entry) { return entry.second->dirty || entry.second->writing; });
}

void SaveStore::flush() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !anyPendingLocked(); });
}

void SaveStore::writerLoop() {
    std::unique_lock lock(m_mutex);
    while (true) {
        auto dirty = std::find_if(m_files.begin(), m_files.end(), [](const auto& e) { return e.second->dirty; });
        if (dirty == m_files.end()) {
            if (m_stop) return;
            m_changed.wait(lock);
            continue;
        }
        const std::string relPath = dirty->first;
        FileState& state = *dirty->second; // stays alive: deleteFile waits while writing is set
        state.dirty = false;
        state.writing = true;
        // Snapshot of the latest state; saves made while we write mark the file dirty again.
        const json doc = state.doc;
        const bool encrypt = state.encrypt;
        const std::string password = state.password;
        std::optional<SaveFileKey> key;
        if (encrypt && state.key && state.keyPassword == password) key = state.key;
        lock.unlock();

        bool derived = false;
        std::string error;
        std::optional<std::vector<unsigned char>> bytes;
        // Invalid UTF-8 in a string must not take the writer down.
        const std::string body = doc.dump(-1, ' ', false, json::error_handler_t::replace);
        if (encrypt) {
            if (!key) {
                // New file or new password: a fresh salt, derived once and kept for the file's life.
                key = SaveCodec::newKey(password, m_options.kdfIterations);
                derived = key.has_value();
            }
            if (key) bytes = SaveCodec::encodeEncrypted(body, *key);
        } else {
            bytes = SaveCodec::encodePlain(body);
        }
        bool ok = false;
        if (!bytes)
            error = "encoding failed";
        else
            ok = writeFileAtomically(m_dataDir / relPath, *bytes, error);

        lock.lock();
        state.writing = false;
        if (derived && state.password == password) {
            state.key = std::move(key);
            state.keyPassword = password;
        }
        if (!ok && !state.writeFailing)
            engine::Log::error("SaveStore: could not write " + relPath + " (" + error + "); the previous file is kept");
        else if (ok && state.writeFailing)
            engine::Log::info("SaveStore: " + relPath + " written again");
        state.writeFailing = !ok;
        if (ok) state.status = SaveFileStatus::Ok;
        m_changed.notify_all();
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
    return state->doc;
}

} // namespace kit
