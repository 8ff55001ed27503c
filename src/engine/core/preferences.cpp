/*
 * Holds int preferences in a map and carries them to and from a JSON file. The constructor loads
 * once, the setters change only the map, and flush() writes the whole map out. With an empty path,
 * loading and flushing leave the disk alone.
 */
#include "engine/core/preferences.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <cstdint>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace engine {

PreferenceStore::PreferenceStore(std::filesystem::path file) : m_file(std::move(file)) { load(); }

void PreferenceStore::load() {
    if (m_file.empty()) return;
    // A bare file name has no parent path, so the current directory stands in.
    const std::filesystem::path dir = m_file.has_parent_path() ? m_file.parent_path() : std::filesystem::path(".");
    removeStaleTempFiles(dir, false, m_file.filename().string());
    std::ifstream in(m_file, std::ios::binary);
    if (!in) return; // first run: nothing stored yet
    // Far above any preferences file we write; more is not ours and is not read whole.
    constexpr std::streamsize kMaxBytes = 1 << 20;
    // The extra byte tells a full file from an oversized one: 1048576 bytes pass, while a longer
    // file yields 1048577 and is refused.
    std::string text(static_cast<std::size_t>(kMaxBytes) + 1, '\0');
    in.read(text.data(), kMaxBytes + 1);
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (static_cast<std::streamsize>(text.size()) > kMaxBytes) {
        Log::error("Preferences file is too large, starting with empty preferences: " + m_file.string());
        return;
    }
    readText(text);
}

bool PreferenceStore::readText(std::string_view text) {
    // Cleared before parsing, so damaged text leaves the store empty, not holding the old values.
    m_values.clear();
    // The false turns exceptions off; bad text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("Preferences file is damaged, starting with empty preferences: " + m_file.string());
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // An unsigned number beyond INT64_MAX must not wrap into a small negative one: any
        // number outside the int range reads as missing, like any other foreign value.
        const nlohmann::json& v = it.value();
        // Tested first because is_number_integer() is also true for unsigned values. 3000000000
        // exceeds 2147483647, so it falls through to the log line.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(INT32_MAX)) {
                m_values[it.key()] = static_cast<int>(u);
                continue;
            }
        } else if (v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            if (i >= INT32_MIN && i <= INT32_MAX) {
                m_values[it.key()] = static_cast<int>(i);
                continue;
            }
        }
        // A bad entry costs only itself; the rest still load and the result stays true.
        Log::error("Preference \"" + it.key() + "\" is not an int, ignored");
    }
    return true;
}

int PreferenceStore::getInt(const std::string& key, int fallback) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second;
}

void PreferenceStore::setInt(const std::string& key, int value) { m_values[key] = value; }
void PreferenceStore::deleteKey(const std::string& key) { m_values.erase(key); }
void PreferenceStore::deleteAll() { m_values.clear(); }

bool PreferenceStore::flush() {
    if (m_file.empty()) return true;
    // Starts as an object so that an empty store writes {} and not null, which readText() would
    // reject.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : m_values) doc[k] = v;
    std::string error;
    if (!writeFileAtomically(m_file, doc.dump(1), &error)) {
        Log::error("Could not save preferences: " + error);
        return false;
    }
    return true;
}

} // namespace engine
