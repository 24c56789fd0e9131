#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace testserver {

using ojson = nlohmann::ordered_json;

// Writes `bytes` to `path` so that a reader (or a restart after a crash) sees either the
// old file or the new one whole: a temporary file beside it, flushed, then renamed.
void writeAtomically(const std::filesystem::path& path, const std::string& bytes);

// A list of records kept in one JSON file (an array), each with a number of its own.
// Survives a restart of the server.
class RecordStore {
public:
    explicit RecordStore(std::filesystem::path file);
    // Adds the record under the next number, writes the file and returns the number.
    int64_t add(ojson record);
    ojson all() const;

private:
    std::filesystem::path m_file{};
    mutable std::mutex m_mutex{};
    ojson m_records = ojson::array();
    int64_t m_nextId = 1;
};

// The uploaded covers, one file each, under names that the server makes.
class CoverStore {
public:
    explicit CoverStore(std::filesystem::path dir);
    // Stores the bytes under a new name ending in `ext` ("png", "jpg", "jpeg").
    std::string add(const std::string& bytes, const std::string& ext);
    // The bytes of a stored cover; nothing for a name the server did not make.
    std::optional<std::string> read(const std::string& name) const;
    bool exists(const std::string& name) const;
    ojson list() const;  // [{"name", "size"}], by name

    // Whether `name` has the form of a name this store makes (no path, no dots but the
    // one before the extension).
    static bool validName(const std::string& name);

private:
    std::filesystem::path m_dir{};
    mutable std::mutex m_mutex{};
    uint64_t m_counter = 0;
};

}  // namespace testserver
