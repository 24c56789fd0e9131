/*
 * Keeps the test server's data on disk: a JSON array of numbered records, and a directory of cover
 * files named by a counter and a random tag. Both stores take their numbering from what they find
 * on disk when constructed, and both write through a temporary file renamed into place. Each
 * guards its additions with its own mutex, while reading one cover takes no lock.
 */
#include "tools/testserver/Stores.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace testserver {

namespace fs = std::filesystem;

void writeAtomically(const fs::path& path, const std::string& bytes) {
    fs::path tmp = path;
    // Beside the target, because a rename is atomic only within one file system. The process id
    // does not tell threads apart, so two writers of the same path need a lock around this call,
    // as both stores hold.
    tmp += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + tmp.string());
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + tmp.string());
        }
        // write may take fewer bytes than asked; the loop goes on from there.
        done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    // The flush has to come first: a rename before it could leave, after a crash, the final name
    // on contents that had not reached the disk.
    fs::rename(tmp, path);
}

RecordStore::RecordStore(fs::path file) : m_file(std::move(file)) {
    std::ifstream in(m_file, std::ios::binary);
    // A file that cannot be opened counts as an empty list, numbered from 1. One that opens but
    // does not parse makes the constructor throw.
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    m_records = ojson::parse(ss.str());
    if (!m_records.is_array()) throw std::runtime_error(m_file.string() + " is not a list");
    // Numbering goes on after the highest id found: 1, 2 and 7 give 8, and gaps are not filled.
    for (auto& r : m_records)
        if (r.contains("id") && r["id"].is_number_integer())
            m_nextId = std::max(m_nextId, r["id"].get<int64_t>() + 1);
}

int64_t RecordStore::add(ojson record) {
    std::lock_guard lock(m_mutex);
    int64_t id = m_nextId++;
    ojson withId = ojson::object();
    withId["id"] = id;
    for (auto& [k, v] : record.items()) withId[k] = v;
    m_records.push_back(std::move(withId));
    // The whole array is written again for each record, under the lock, so the file's order is
    // that of the ids given out.
    writeAtomically(m_file, m_records.dump(2) + "\n");
    return id;
}

ojson RecordStore::all() const {
    std::lock_guard lock(m_mutex);
    return m_records;
}

CoverStore::CoverStore(fs::path dir) : m_dir(std::move(dir)) {
    fs::create_directories(m_dir);
    // With three covers on disk the next number is 4.
    for (auto& e : fs::directory_iterator(m_dir))
        if (validName(e.path().filename().string())) ++m_counter;
}

bool CoverStore::validName(const std::string& name) {
    static const std::regex pattern(R"(cover_[0-9]{1,12}_[0-9a-f]{8}\.(png|jpg|jpeg))");
    // The whole name has to match, so one with a slash is refused before read or exists builds a
    // path from it.
    return std::regex_match(name, pattern);
}

std::string CoverStore::add(const std::string& bytes, const std::string& ext) {
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::lock_guard lock(m_mutex);
    std::string name;
    do {
        // Eight hex digits and the terminating zero. Counter 4 with tag 0000abcd and "png" gives
        // cover_4_0000abcd.png.
        char tag[9];
        std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(gen() & 0xFFFFFFFFu));
        name = "cover_" + std::to_string(++m_counter) + "_" + tag + "." + ext;
    } while (fs::exists(m_dir / name));
    writeAtomically(m_dir / name, bytes);
    return name;
}

std::optional<std::string> CoverStore::read(const std::string& name) const {
    if (!validName(name)) return std::nullopt;
    std::ifstream in(m_dir / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool CoverStore::exists(const std::string& name) const {
    return validName(name) && fs::is_regular_file(m_dir / name);
}

ojson CoverStore::list() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<std::string, uintmax_t>> files;
    for (auto& e : fs::directory_iterator(m_dir)) {
        std::string name = e.path().filename().string();
        // Also leaves out temporary files, whose names go on after the extension.
        if (validName(name)) files.emplace_back(name, e.file_size());
    }
    // Sorted as text, so cover_10_ comes before cover_2_.
    std::sort(files.begin(), files.end());
    ojson out = ojson::array();
    for (auto& [name, size] : files) out.push_back({{"name", name}, {"size", size}});
    return out;
}

}  // namespace testserver
