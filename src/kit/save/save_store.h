#pragma once
// Typed values under string keys, one key space per file, files under one data folder.
// Reads are served from an in-memory copy (each file is read at most once per run); writes
// are seen by reads at once and reach disk behind the caller, atomically, on a writer thread.
// A save only records its typed value in the file's pending list; the writer turns those into
// the file's document and encodes and writes it without the lock, so a caller never waits
// behind JSON work, a copy or a disk.
#include "kit/build_settings.h"
#include "kit/save/save_types.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

namespace kit {

template <typename T>
concept SaveValue =
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool> || std::is_same_v<T, float> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>> ||
    std::is_same_v<T, DateTime> || std::is_same_v<T, glm::vec3> || std::is_same_v<T, StringGrid> ||
    std::is_same_v<T, TransformRecord>;

// The type a value of T is stored under ("int", "bool", "float", "string", "datetime", "vec3",
// "stringgrid", "transform"); a load that asks for another type finds nothing.
template <SaveValue T>
const char* saveTypeName();
// A value as a file's document shows it (compact JSON), for listings.
template <SaveValue T>
std::string saveValueText(const T& value);

struct SaveStoreOptions {
    // Used by the calls without settings: this file, encrypted with this password.
    std::string defaultFile = "save.es3";
    std::string defaultPassword = kDefaultSavePassword;
    // Read-only inspection: no writes, no deletes, damaged files stay where they are.
    bool inspectOnly = false;
    // PBKDF2 rounds for files this store creates; existing files keep theirs (it is in the header).
    std::uint32_t kdfIterations = 50'000;
    // A failed write is tried again after this wait, doubled after each failure up to the cap.
    std::chrono::milliseconds retryFirst{250};
    std::chrono::milliseconds retryMax{8000};
    // Logs "SaveStore: saved <file> <content>" each time a file has landed on disk (crash trials).
    bool logLandedWrites = false;
    // Zero: a save wakes the writer when it sleeps. Set (a game in its frame loop): while saves
    // keep coming, the writer looks for new ones by itself this often, so a save in a frame
    // only marks its file; the writer goes to sleep once writerPollFor has passed without a
    // write, and the next save wakes it. A busy writer is never woken: it looks for more work
    // before it sleeps.
    std::chrono::milliseconds writerPoll{0};
    std::chrono::milliseconds writerPollFor{10000};
};

enum class SaveFileStatus { Ok, Missing, Damaged, Unreadable, Refused };

// Any value a save can hold, as the save handed it over.
using SavedValue = std::variant<std::int32_t, bool, float, std::string, std::optional<std::string>, DateTime,
                                glm::vec3, StringGrid, TransformRecord>;

class SaveStore {
public:
    explicit SaveStore(std::filesystem::path dataDir, SaveStoreOptions options = {});
    ~SaveStore(); // flushes
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    const SaveSettings& defaultSettings() const { return m_defaultSettings; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }

    // False also when the file does not exist (it is not created).
    bool keyExists(std::string_view key) { return keyExists(key, m_defaultSettings); }
    bool keyExists(std::string_view key, const SaveSettings& settings);

    // nullopt (and a logged error naming file and key) when the key is missing or holds another type.
    template <SaveValue T>
    std::optional<T> load(std::string_view key) {
        return load<T>(key, m_defaultSettings);
    }
    template <SaveValue T>
    std::optional<T> load(std::string_view key, const SaveSettings& settings);

    // Like load, but a missing key (or file) is an ordinary answer: nullopt without a log line.
    // A value of another type is still logged.
    template <SaveValue T>
    std::optional<T> tryLoad(std::string_view key) {
        return tryLoad<T>(key, m_defaultSettings);
    }
    template <SaveValue T>
    std::optional<T> tryLoad(std::string_view key, const SaveSettings& settings) {
        return keyExists(key, settings) ? load<T>(key, settings) : std::nullopt;
    }

    template <SaveValue T>
    bool save(std::string_view key, const T& value) {
        return save(key, value, m_defaultSettings);
    }
    template <SaveValue T>
    bool save(std::string_view key, const T& value, const SaveSettings& settings);
    bool save(std::string_view key, const char* value) { return save(key, std::string(value)); }
    bool save(std::string_view key, const char* value, const SaveSettings& settings) {
        return save(key, std::string(value), settings);
    }

    // A queued write of the same file is dropped first, so the delete always wins.
    // A missing file is not an error.
    bool deleteFile(std::string_view path);
    // Blocks until every write queued so far has been tried once more; true when all landed
    // (false while a write fails or a held file has unsaved values).
    // A failed write stays queued and is retried with back-off until it lands or the store
    // closes; the file on disk stays the last one that landed.
    bool flush();
    // Files whose latest values have not reached disk (failed writes waiting for a retry, or
    // files held in place because they exist but could not be read).
    std::vector<std::string> pendingFiles() const;

    // Every *.es3 file under the data folder (relative, sorted); moved-aside copies are not listed.
    std::vector<std::string> listFiles() const;
    // Files found damaged since the last call.
    std::vector<DamagedFile> takeDamageNotices();

    // Loads the file if needed and says whether it could be read.
    SaveFileStatus status(const SaveSettings& settings);
    // The whole file as {key: {"type": ..., "value": ...}}; nullopt unless status() is Ok.
    std::optional<nlohmann::json> document(const SaveSettings& settings);

private:
    struct FileState;

    FileState* fileFor(std::string_view path, const SaveSettings& settings, std::string* normalized);
    void loadFile(const std::string& relPath, FileState& state, const SaveSettings& settings);
    void reportDamage(const std::string& relPath, FileState& state, const std::string& reason);
    bool storeValue(std::string_view key, SavedValue value, const SaveSettings& settings);
    std::optional<nlohmann::json> fetchValue(std::string_view key, const char* typeName,
                                             const SaveSettings& settings, std::string* file);
    void writerLoop();
    bool flushDoneLocked(std::uint64_t request) const;

    std::filesystem::path m_dataDir;
    SaveStoreOptions m_options;
    SaveSettings m_defaultSettings;

    mutable std::mutex m_mutex;
    std::condition_variable m_work;     // the writer sleeps on it
    std::condition_variable m_progress; // flush and delete wait on it for the writer
    bool m_writerAsleep = false;        // until a save wakes it (not looking by itself); no wake on its way
    std::map<std::string, std::unique_ptr<FileState>, std::less<>> m_files; // by normalized path
    std::vector<DamagedFile> m_notices;
    std::uint64_t m_flushRequest = 0;
    bool m_stop = false;
    std::thread m_writer; // last: starts after everything above exists
};

} // namespace kit
