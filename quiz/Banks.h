#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lesson::quiz {

// One question record `dataSoal`: the question, the right option, four wrong options.
using Soal = std::array<std::string, 6>;
using SoalPtr = std::shared_ptr<const Soal>;
using Bank = std::vector<SoalPtr>;

// The question banks of the lesson, read from assets/quiz/banks.json: an object of banks
// by field name (`bi_soal`, `kuis_soal` ...), each an array of records of six texts.
class Banks {
public:
    // Throws std::runtime_error naming the file and the fault.
    static Banks load(const std::string& file);

    bool has(const std::string& bank) const { return m_banks.count(bank) > 0; }
    // A bank built anew: new records with the texts of the file.
    Bank build(const std::string& bank) const;
    const std::map<std::string, std::vector<Soal>>& all() const { return m_banks; }

private:
    std::map<std::string, std::vector<Soal>> m_banks;
};

}  // namespace lesson::quiz
