#pragma once
// The engine's preference store: ints under string keys in one small JSON file.
// Writes stay in memory until flush(), which replaces the file atomically.
#include <filesystem>
#include <map>
#include <string>

namespace engine {

class PreferenceStore {
public:
    // An empty path keeps everything in memory (tests).
    explicit PreferenceStore(std::filesystem::path file = {});

    bool hasKey(const std::string& key) const { return m_values.count(key) > 0; }
    int getInt(const std::string& key, int fallback = 0) const;
    void setInt(const std::string& key, int value);
    void deleteKey(const std::string& key);
    void deleteAll();
    // Writes temp file, fsyncs, renames over the old one. False (and logged) on failure.
    bool flush();
    const std::filesystem::path& file() const { return m_file; }

private:
    void load();
    std::filesystem::path m_file;
    std::map<std::string, int> m_values;
};

} // namespace engine
