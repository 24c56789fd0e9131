/*
 * Reads the question banks from a JSON file and hands out fresh copies of them as shared records.
 * Loading checks the shape of each record before it is stored, so a run can index six texts
 * without checking again. Building looks a loaded bank up by name and copies its records, so the
 * loaded texts stay as they were read.
 */
#include "quiz/Banks.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace lesson::quiz {

Banks Banks::load(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the question banks " + file);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error(file + ": not a JSON object");
    Banks banks;
    for (auto& [name, records] : doc.items()) {
        if (!records.is_array()) throw std::runtime_error(file + ": " + name + " is not an array");
        // Indexing the map creates the entry even when the array is empty, so a bank without
        // records still counts as present.
        auto& bank = banks.m_banks[name];
        for (size_t i = 0; i < records.size(); ++i) {
            const auto& r = records[i];
            std::string where = file + ": " + name + "[" + std::to_string(i) + "]";
            if (!r.is_array() || r.size() != 6)
                throw std::runtime_error(where + " does not hold six texts");
            Soal soal;
            for (size_t k = 0; k < 6; ++k) {
                if (!r[k].is_string()) throw std::runtime_error(where + " holds a non-text");
                soal[k] = r[k].get<std::string>();
            }
            bank.push_back(std::move(soal));
        }
    }
    return banks;
}

Bank Banks::build(const std::string& bank) const {
    auto it = m_banks.find(bank);
    if (it == m_banks.end()) throw std::logic_error("no question bank \"" + bank + "\"");
    Bank out;
    for (const Soal& s : it->second) out.push_back(std::make_shared<const Soal>(s));
    return out;
}

}  // namespace lesson::quiz
