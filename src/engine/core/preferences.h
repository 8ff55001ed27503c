#pragma once
// The engine's preference store: ints under string keys in one small JSON file.
// Writes stay in memory until flush(), which replaces the file atomically.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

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
    // Replaces every value with those of a preferences file's text; false (and logged) when
    // the text is not a JSON object. Values that are not ints in range are left out.
    bool readText(std::string_view text);

private:
    void load();
    std::filesystem::path m_file;
    std::map<std::string, int> m_values;
};

} // namespace engine
