#include "engine/core/preferences.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace engine {

PreferenceStore::PreferenceStore(std::filesystem::path file) : m_file(std::move(file)) { load(); }

void PreferenceStore::load() {
    if (m_file.empty()) return;
    std::ifstream in(m_file, std::ios::binary);
    if (!in) return; // first run: nothing stored yet
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("Preferences file is damaged, starting with empty preferences: " + m_file.string());
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.value().is_number_integer()) {
            const auto v = it.value().get<long long>();
            if (v >= INT32_MIN && v <= INT32_MAX) {
                m_values[it.key()] = static_cast<int>(v);
                continue;
            }
        }
        Log::error("Preference \"" + it.key() + "\" is not an int, ignored");
    }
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
